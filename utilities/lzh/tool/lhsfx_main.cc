// LHSFX.BIN: the stub LHARC puts in front of an archive to make a self-extracting program.
// When run it finds the archive behind itself (the trailer at its end says where) and unpacks
// it into the current folder, or into the folder named on its command line.
//
//   NAME.EXE [/o] [folder]     /o replaces existing files without asking
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "doslib/atomic_file.h"
#include "extractor.h"
#include "sfx_trailer.h"
#include "utilities/common/archive_source.h"
#include "utilities/common/safe_path.h"
#include "utilities/common/self_extract.h"
#include "utilities/lzh/format/archive.h"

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
    } else if (arg == "/?" || arg == "-?" || arg == "-h") {
      a.help = true;
    } else {
      a.target = arg;
    }
  }
  return a;
}

// The entry of `folder` that `name` names without regard to case (DOS names), or `name` itself.
std::string entryNamed(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  std::string found = name;
  for (dirent* e = dir ? readdir(dir) : nullptr; e; e = readdir(dir)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  if (dir) closedir(dir);
  return found;
}

// A folder typed at our COMMAND.COM is a DOS path (C:\RUN\, ..\OUT): the drive map of the
// environment says where its drive lies. Too small a program for the DOS library, this knows
// only the drive roots and the host's current folder; names are matched without regard to case.
std::string hostFolder(const std::string& typed) {
  const char* map = std::getenv("TALLYFORGE_DRIVES");
  bool drive = typed.size() >= 2 && typed[1] == ':';
  if (!map || (!drive && typed.find('\\') == std::string::npos)) return typed;
  std::string host = ".", rest = drive ? typed.substr(2) : typed;
  if (drive) {
    std::string entries = std::string(";") + map + ";";
    std::string key = std::string(";") + static_cast<char>(std::toupper(typed[0])) + "=";
    size_t at = entries.find(key);
    if (at == std::string::npos) return typed;
    std::string root = entries.substr(at + 3, entries.find(';', at + 3) - at - 3);
    char cwd[4096];
    bool inside = getcwd(cwd, sizeof cwd) && std::string(cwd).rfind(root, 0) == 0;
    host = rest.empty() || rest[0] == '\\' || !inside ? root : std::string(cwd);
  }
  std::string part;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] != '\\' && rest[i] != '/') {
      part += rest[i];
      continue;
    }
    if (!part.empty()) host += "/" + (part == "." || part == ".." ? part : entryNamed(host, part));
    part.clear();
  }
  return host;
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
    std::printf(
        "Self-extracting LZH archive.\n"
        "Usage: %s [/o] [folder]\n"
        "  Unpacks into the current folder or the folder given.\n"
        "  /o  replace existing files without asking\n",
        argc > 0 ? argv[0] : "program");
    return 0;
  }
  // The program is read where it lies: the archive joined to it can be large.
  int self = ::open(util::runningProgramPath().c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  char tail[16];
  if (self < 0 || ::fstat(self, &st) != 0 || st.st_size < 16 ||
      ::pread(self, tail, sizeof tail, st.st_size - 16) != 16) {
    std::fprintf(stderr, "Cannot read the program itself: %s\n", std::strerror(errno));
    return 2;
  }
  lzh::tool::SfxTrailer trailer;
  if (!trailer.readTail(tail, static_cast<uint64_t>(st.st_size))) {
    std::fprintf(stderr, "No archive is joined to this program.\n");
    return 2;
  }
  lzh::ArchiveScan scan = lzh::scanArchive(
      util::FileArchive(self, static_cast<uint64_t>(st.st_size)), trailer.archive_offset,
      uint64_t{trailer.archive_offset} + trailer.archive_size);
  lzh::tool::ExtractOptions options;
  options.mode =
      trailer.with_paths ? lzh::tool::ExtractMode::kWithPaths : lzh::tool::ExtractMode::kFlat;
  options.overwrite = args.overwrite;
  options.confirm_overwrite = lzh::tool::askOverwrite;
  std::string typed = args.target;
  args.target = hostFolder(typed);
  if (!makeFolders(args.target)) {
    std::fprintf(stderr, "Cannot make the folder %s\n", util::printableName(typed).c_str());
    return 2;
  }
  if (typed != ".") std::printf("Extracting into %s\n", util::printableName(typed).c_str());
  lzh::tool::ExtractTotals totals =
      lzh::tool::extractMembers(self, scan.members, args.target, options, stdout, stdout);
  if (!scan.error.empty()) {
    std::printf("Archive damaged: %s\n", scan.damage().c_str());
    if (!scan.ends_in_header) totals.failed++;
  }
  std::printf("%d file(s) extracted", totals.done);
  if (totals.skipped) std::printf(", %d skipped", totals.skipped);
  if (totals.failed) std::printf(", %d failed", totals.failed);
  std::printf("\n");
  return totals.failed ? 1 : 0;
}
