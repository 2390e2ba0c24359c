// s: a self-extracting program from NAME.LZH. Our stub LHSFX.BIN (beside LHARC.EXE) comes
// first, then the archive, then a trailer that tells the stub where the archive lies.
// With /x the result is NAME.EXE and restores folders, as the classic large self-extractor
// did; without it NAME.COM, which unpacks every file into one folder, like the small one.
#include <cstdio>
#include <iostream>

#include "doslib/atomic_file.h"
#include "doslib/wildcard.h"
#include "lharc.h"
#include "member_name.h"
#include "sfx_trailer.h"
#include "utilities/common/console_key.h"
#include "utilities/common/safe_path.h"
#include "utilities/common/self_extract.h"
#include "utilities/lzh/format/method.h"

namespace lzh::tool {
namespace {

// An existing program is replaced only on Y (or with /o), one key as the extractors take it; the
// end of the input keeps it.
bool replaceAllowed(const std::string& shown_name) {
  std::fflush(stdout);
  std::cout << shown_name << " already exists.  Replace (Y/N)? " << std::flush;
  const std::optional<std::string> answer = util::readAnswer(std::cin, std::cout);
  if (!answer) std::cout << '\n' << std::flush;
  return answer && !answer->empty() && ((*answer)[0] == 'y' || (*answer)[0] == 'Y');
}

}  // namespace

int makeSelfExtracting(Context& ctx) {
  std::vector<std::string> names = archiveNames(ctx, false);
  if (names.empty()) return kExitFatal;
  LoadedArchive arc;
  if (!loadArchive(ctx, names[0], arc)) return kExitFatal;
  if (!arc.exists) {
    std::printf("Archive not found : %s\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  if (!arc.scan.found || !arc.scan.error.empty() || arc.scan.members.empty()) {
    std::printf("%s : %s\n", shown(arc.dos_name).c_str(),
                !arc.scan.found          ? "not an LZH archive"
                : arc.scan.error.empty() ? "no files in the archive"
                                         : "damaged archive");
    return kExitFatal;
  }
  std::string stub, error;
  std::string stub_path = util::runningProgramFolder() + "/LHSFX.BIN";
  if (!dos::readWholeFile(stub_path, stub, error)) {
    std::printf("Cannot read the self-extractor LHSFX.BIN : %s\n", error.c_str());
    return kExitFatal;
  }
  // The stub is kept small and reads less than LHARC does: say so rather than make a program
  // that cannot unpack what it holds.
  for (const lzh::Header& m : arc.scan.members) {
    std::string why = !lzh::stubReads(m.method) ? "method " + util::printableName(m.method)
                      : m.level == 3            ? "level 3 header"
                      : m.os_id == 'm'          ? "MacLHA file"
                                                : "";
    if (why.empty()) continue;
    std::printf("%s : %s cannot go into a self-extracting program (%s)\n",
                shown(arc.dos_name).c_str(), shownPath(m).c_str(), why.c_str());
    return kExitFatal;
  }
  const std::string& name = arc.dos_name;
  std::string base = name.substr(0, name.size() - dos::baseName(name).size());
  std::string file(dos::baseName(name));
  size_t dot = file.find_last_of('.');
  base += (dot == std::string::npos ? file : file.substr(0, dot)) +
          (ctx.inv.extended ? ".EXE" : ".COM");

  const uint64_t members_size = arc.scan.end - arc.scan.start;
  // The stub finds its archive by 32-bit fields at its end.
  if (members_size + 1 > 0xFFFFFFFFu - stub.size()) {
    std::printf("%s : too large for a self-extracting program\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  const char end_mark = '\0';  // whether the source had one or not
  SfxTrailer trailer;
  trailer.archive_offset = static_cast<uint32_t>(stub.size());
  trailer.archive_size = static_cast<uint32_t>(members_size + 1);
  trailer.with_paths = ctx.inv.extended;

  dos::ResolvedPath where;
  int err = ctx.system.resolve(base, where);
  if (err != 0) {
    std::printf("%s : %s\n", shown(base).c_str(), std::string(dos::errorText(err)).c_str());
    return kExitFatal;
  }
  if (where.exists && !ctx.inv.overwrite && !replaceAllowed(shown(where.dos_path))) {
    std::printf("%s kept as it was\n", shown(where.dos_path).c_str());
    return kExitSomeFailed;
  }
  dos::AtomicFile out(where.host_path);
  std::string tail = trailer.bytes();
  if (!out.open(error) || !out.write(stub.data(), stub.size(), error) ||
      !copyRange(arc, arc.scan.start, members_size, out, error) ||
      !out.write(&end_mark, 1, error) || !out.write(tail.data(), tail.size(), error) ||
      !out.commit(error)) {
    std::printf("Cannot write %s : %s\n", shown(where.dos_path).c_str(), error.c_str());
    return kExitFatal;
  }
  std::printf("Self-extracting program made : %s (%zu file(s))\n", shown(where.dos_path).c_str(),
              arc.scan.members.size());
  return kExitOk;
}

}  // namespace lzh::tool
