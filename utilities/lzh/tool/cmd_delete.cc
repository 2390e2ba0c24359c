// d: deleting members. The archive is rewritten beside the old one and replaces it when complete.
#include <cstdio>

#include "doslib/atomic_file.h"
#include "lharc.h"
#include "member_name.h"

namespace lzh::tool {

int deleteFromArchive(Context& ctx) {
  if (ctx.inv.files.empty()) {
    std::printf("Name the files to delete (*.* for all)\n");
    return kExitFatal;
  }
  std::vector<std::string> names = archiveNames(ctx, false);
  if (names.empty()) return kExitFatal;
  LoadedArchive arc;
  if (!loadArchive(ctx, names[0], arc)) return kExitFatal;
  if (!arc.exists) {
    std::printf("Archive not found : %s\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  if (!arc.scan.found || !arc.scan.error.empty()) {
    std::printf("%s : damaged archive (%s), not changed\n", shown(arc.dos_name).c_str(),
                arc.scan.found ? arc.scan.damage().c_str() : "not an LZH archive");
    return kExitFatal;
  }
  if (refuseReadOnly(arc) || refuseSelfExtractor(arc)) return kExitFatal;
  int deleted = 0;
  for (const lzh::Header& m : arc.scan.members) deleted += selected(ctx.inv.files, m);
  if (deleted == 0) {
    std::printf("No files matched in %s\n", shown(arc.dos_name).c_str());
    return kExitSomeFailed;
  }
  // The kept members are copied as they are into the new archive, a piece at a time.
  dos::AtomicFile file(arc.host_path);
  std::string error;
  bool ok = file.open(error);
  for (const lzh::Header& m : arc.scan.members) {
    if (!ok) break;
    if (!selected(ctx.inv.files, m)) {
      ok = copyRange(arc, m.header_offset, m.header_size + m.packed_size, file, error);
    } else if (!ctx.inv.quiet) {
      std::printf("Deleting   : %s\n", shownPath(m).c_str());
    }
  }
  const char end_mark = '\0';
  if (!ok || !file.write(&end_mark, 1, error) || !file.commit(error)) {
    std::printf("Cannot write %s : %s\nNothing was changed.\n", shown(arc.dos_name).c_str(),
                error.c_str());
    return kExitFatal;
  }
  std::printf("%d file(s) deleted from %s\n", deleted, shown(arc.dos_name).c_str());
  return kExitOk;
}

}  // namespace lzh::tool
