// LHSFX.BIN: the stub LHARC puts in front of an archive to make a self-extracting program.
// When run it finds the archive behind itself (the trailer at its end says where) and unpacks
// it into the current folder, or into the folder named on its command line.
//
//   NAME.EXE [/o] [folder]     /o replaces existing files without asking
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive.h"
#include "atomic_file.h"
#include "extractor.h"
#include "safe_path.h"
#include "self_extract.h"
#include "sfx_trailer.h"

namespace {

struct Arguments {
  bool overwrite = false;
  std::string target = ".";
  bool help = false;
};

Arguments parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg[0] == '/' || arg[0] == '-') && arg.size() == 2 && (arg[1] == 'o' || arg[1] == 'O')) {
      a.overwrite = true;
    } else if (arg == "/?" || arg == "-?" || arg == "-h" || arg == "--help") {
      a.help = true;
    } else {
      a.target = arg;
    }
  }
  return a;
}

// Makes the target folder and the missing ones above it (host paths: the program runs without
// any DOS state). Kept small: the stub must stay within the first 64 KiB that readers scan.
bool makeFolders(std::string path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    char kept = path[i];
    path[i] = '\0';
    mkdir(path.c_str(), 0777);  // an existing one is fine; the check below has the last word
    path[i] = kept;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = parse(argc, argv);
  if (args.help) {
    std::printf("Self-extracting LZH archive.\n"
                "Usage: %s [/o] [folder]\n"
                "  Unpacks into the current folder, or into the folder given.\n"
                "  /o  replace existing files without asking\n",
                argc > 0 ? argv[0] : "program");
    return 0;
  }
  std::string self, error;
  if (!util::readWholeFile(util::runningProgramPath(), self, error)) {
    std::fprintf(stderr, "Cannot read the program itself: %s\n", error.c_str());
    return 2;
  }
  lharc::SfxTrailer trailer;
  if (!trailer.read(self)) {
    std::fprintf(stderr, "No archive is joined to this program.\n");
    return 2;
  }
  std::string archive = self.substr(trailer.archive_offset, trailer.archive_size);
  self.clear();
  lzh::ArchiveScan scan =
      lzh::scanArchive(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
  lharc::ExtractOptions options;
  options.mode = trailer.with_paths ? lharc::ExtractMode::kWithPaths : lharc::ExtractMode::kFlat;
  options.overwrite = args.overwrite;
  options.confirm_overwrite = lharc::askOverwrite;
  if (!makeFolders(args.target)) {
    std::fprintf(stderr, "Cannot make the folder %s\n", util::printableName(args.target).c_str());
    return 2;
  }
  if (args.target != ".") std::printf("Extracting into %s\n", util::printableName(args.target).c_str());
  lharc::ExtractTotals totals =
      lharc::extractMembers(archive, scan.members, args.target, options, stdout, stdout);
  if (!scan.error.empty()) {
    std::printf("Archive damaged: %s\n", scan.error.c_str());
    totals.failed++;
  }
  std::printf("%d file(s) extracted", totals.done);
  if (totals.skipped) std::printf(", %d skipped", totals.skipped);
  if (totals.failed) std::printf(", %d failed", totals.failed);
  std::printf("\n");
  return totals.failed ? 1 : 0;
}
