// The self-extractor stub: ZIP2EXE puts it in front of an archive. When the program runs, it
// opens itself as a ZIP (the offsets were moved by the stub's length) and unpacks into the
// current folder, or the folder named: a host path, or a DOS path (typed at our COMMAND.COM)
// found through the drive map.
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "doslib/system.h"
#include "exit_codes.h"
#include "options.h"
#include "unzip_actions.h"
#include "utilities/common/self_extract.h"

namespace {

constexpr const char* kHelp[] = {
    "Self-extracting ZIP archive",
    "  (no options)  extract every file, with its folders, into the current folder",
    "  folder        extract into this folder instead (made when missing)",
    "  -o            overwrite existing files without asking",
    "  -t            test every file",
    "  -v            list the files",
    "  -h            show this text",
};

// A drive letter or a backslash: a DOS path, typed at our prompt. Host names hold neither.
bool looksLikeDosPath(const std::string& path) {
  if (!std::getenv("TALLYFORGE_DRIVES")) return false;
  bool drive =
      path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  return drive || path.find('\\') != std::string::npos;
}

bool makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zipkit;
  using namespace zipkit::tool;
  // Messages start with the program's own name, BACKUP.EXE say.
  std::string program = argc > 0 ? argv[0] : "SFX";
  program = program.substr(program.find_last_of('/') + 1);
  const char* kProgram = program.c_str();
  signal(SIGXFSZ, SIG_IGN);  // a size limit must show as "disk full", not kill us
  // Paths here are host paths, so a leading '/' starts a folder; but a DOS user types /O, /T,
  // /V or /?, and such a word must never become a folder at the root of the host.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::string& arg : args)
    if (arg.size() == 2 && arg[0] == '/' && arg[1] != '.') arg[0] = '-';
  CommandLine line = parseCommandLine(args, "otvh", "", false);
  if (!line.unknown.empty() || line.has('h') || line.operands.size() > 1) {
    if (!line.unknown.empty()) say(std::string(kProgram) + ": Unknown option " + line.unknown);
    say(kHelp[0]);
    say("Usage: " + program + " [options] [folder]");
    for (size_t i = 1; i < std::size(kHelp); ++i) say(kHelp[i]);
    return line.unknown.empty() && line.operands.size() <= 1 ? kExitOk : kExitBadCommand;
  }
  std::string self = util::runningProgramPath();
  Archive archive;
  std::string detail;
  OpenError error = archive.open(self, detail);
  if (error != OpenError::kNone) {
    if (error == OpenError::kNotZip) {
      say(std::string(kProgram) + ": This program holds no archive (made without ZIP2EXE?)");
      return kExitNotZip;
    }
    return reportOpenError(error, self, detail, kProgram);
  }
  std::vector<size_t> all(archive.entries().size());
  std::iota(all.begin(), all.end(), 0);
  if (line.has('v')) return listArchive(archive, all);
  if (line.has('t')) return testArchive(archive, all, kProgram);
  std::string target = line.operands.empty() ? "." : line.operands[0];
  if (looksLikeDosPath(target)) {
    // Started from our COMMAND.COM with a DOS folder (C:\RUN\, ..\OUT): the drive map says
    // where that is. Made the DOS way; a folder it cannot make is reported below.
    dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
    dos::ResolvedPath where;
    if (makeDosFolders(system, target) == 0 && system.resolve(target, where) == 0)
      target = where.host_path;
  }
  if (!makeFolders(target)) {
    say(std::string(kProgram) + ": Cannot make the folder " + target + ": " + std::strerror(errno));
    return kExitFileError;
  }
  ExtractOptions options;
  options.keep_paths = true;
  options.overwrite = line.has('o');
  return extractArchive(archive, all, target, options, kProgram);
}
