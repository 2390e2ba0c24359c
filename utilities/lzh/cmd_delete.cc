// d: deleting members. The archive is rewritten beside the old one and replaces it when complete.
#include <cstdio>

#include "atomic_file.h"
#include "lharc.h"
#include "member_name.h"

namespace lharc {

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
                arc.scan.found ? arc.scan.error.c_str() : "not an LZH archive");
    return kExitFatal;
  }
  if (refuseReadOnly(arc) || refuseSelfExtractor(arc)) return kExitFatal;
  std::string out;
  int deleted = 0;
  for (const lzh::Header& m : arc.scan.members) {
    if (selected(ctx.inv.files, m)) {
      if (!ctx.inv.quiet) std::printf("Deleting   : %s\n", shownPath(m).c_str());
      ++deleted;
      continue;
    }
    out.append(arc.data, m.header_offset, m.header_size + m.packed_size);
  }
  if (deleted == 0) {
    std::printf("No files matched in %s\n", shown(arc.dos_name).c_str());
    return kExitSomeFailed;
  }
  out.push_back('\0');
  util::AtomicFile file(arc.host_path);
  std::string error;
  if (!file.open(error) || !file.write(out.data(), out.size(), error) || !file.commit(error)) {
    std::printf("Cannot write %s : %s\nNothing was changed.\n", shown(arc.dos_name).c_str(),
                error.c_str());
    return kExitFatal;
  }
  std::printf("%d file(s) deleted from %s\n", deleted, shown(arc.dos_name).c_str());
  return kExitOk;
}

}  // namespace lharc
