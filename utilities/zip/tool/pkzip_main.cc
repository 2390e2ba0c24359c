// PKZIP: creates ZIP archives and adds to, updates, freshens, lists and deletes from them.
//   PKZIP [options] archive [files...]
// Names are stored as the host has them (case kept, '/' between folders), because host file
// names differ by case: upper-casing them, as the DOS original did, would merge distinct files.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "doslib/attributes.h"
#include "doslib/cp437.h"
#include "doslib/program_arguments.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"
#include "entry_match.h"
#include "exit_codes.h"
#include "options.h"
#include "pkzip_files.h"
#include "pkzip_update.h"
#include "unzip_actions.h"
#include "utilities/common/safe_path.h"
#include "utilities/common/self_extract.h"

namespace zipkit::tool {
namespace {

constexpr const char* kProgram = "PKZIP";

// The instructions, shown when PKZIP runs without arguments: at most 23 lines of 80 columns.
constexpr const char* kHelp[] = {
    "PKZIP  ZIP archive maker                                Tallyforge DOS utilities",
    "",
    "Usage:  PKZIP [options] zipfile [files...]",
    "",
    "  -a   add files (the default); files already in the archive are replaced",
    "  -u   update: add new files, replace those newer than their copy",
    "  -f   freshen: replace only files already in the archive that are newer",
    "  -m   move: delete each file once the archive holding it is written",
    "       (may be combined: -mu, -mf)",
    "  -d   delete the files named from the archive",
    "  -v   view the archive's contents",
    "  -r   recurse into the folders below",
    "  -p   store the folders' names with the files (-rp for both)",
    "  -e0  store only, no compression      -ex  maximum compression",
    "  -en  normal compression (default)    -ef  fast    -es  super fast",
    "  -h   show these instructions",
    "",
    "Options begin with - or /.  A zipfile named without an extension gets .ZIP.",
    "Files may use the wildcards * and ?; with no files named, *.* is meant.",
    "",
    "Examples:  PKZIP BACKUP *.DOC        PKZIP -rp A:SOURCE C:\\WORK\\*.*",
    "           PKZIP -d BACKUP OLD.TXT   PKZIP -m C:\\ARC\\LETTERS LETTER?.TXT",
};

int showHelp() {
  for (const char* line : kHelp) say(line);
  return kExitOk;
}

// DOS does not let a read-only file be changed; the rename of an update would go round that.
bool isReadOnly(const std::string& host_path) {
  struct stat st {};
  return stat(host_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

int levelFromOption(char level) {
  switch (level) {
    case '0':
      return 0;
    case 'x':
      return 9;
    case 'f':
      return 2;
    case 's':
      return 1;
    default:
      return 6;
  }
}

int run(const std::vector<std::string>& args) {
  CommandLine line = parseCommandLine(args, "aufmdvrphe", "e");
  for (std::string& operand : line.operands) operand = dos::dosArgument(operand);
  if (!line.unknown.empty()) {
    say(std::string(kProgram) + ": Unknown option " + line.unknown +
        " (PKZIP -h shows the options)");
    return kExitBadCommand;
  }
  if (line.has('h') || line.operands.empty()) return showHelp();
  std::string archive_name = dos::withDefaultExtension(line.operands[0], ".ZIP");
  if (dos::hasWildcards(archive_name)) {
    say(std::string(kProgram) +
        ": The zipfile name may not hold wildcards: " + dos::cp437ToUtf8(archive_name));
    return kExitBadCommand;
  }
  std::vector<std::string> specs(line.operands.begin() + 1, line.operands.end());

  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  dos::ResolvedPath where;
  int error = system.resolve(archive_name, where);
  if (error != 0) {
    say(std::string(kProgram) + ": " + std::string(dos::errorText(error)) + ": " +
        dos::cp437ToUtf8(archive_name));
    return kExitNotFound;
  }
  Archive old;
  std::string detail;
  bool exists = where.exists;
  if (exists) {
    OpenError open_error = old.open(where.host_path, detail);
    if (open_error != OpenError::kNone)
      return reportOpenError(open_error, dos::cp437ToUtf8(where.dos_path), detail, kProgram);
  }
  std::string shown = dos::cp437ToUtf8(where.dos_path);
  UpdateRequest request{where.host_path, shown, exists ? &old : nullptr};
  if (exists && !line.has('v') && isReadOnly(where.host_path)) {
    say(std::string(kProgram) + ": " + shown + " is read-only - nothing changed");
    return kExitFileError;
  }
  if (exists && !line.has('v') && isSelfExtractor(where.host_path)) {
    say(std::string(kProgram) + ": " + shown + " is a self-extracting program - nothing changed");
    say("  Change the .ZIP it was made from, then run ZIP2EXE again.");
    return kExitNotZip;
  }

  if (line.has('v') || line.has('d')) {
    if (!exists) {
      say(std::string(kProgram) + ": Archive not found: " + shown);
      return kExitNotFound;
    }
    std::vector<size_t> chosen =
        matchEntries(old, specs.empty() ? std::vector<std::string>{"*.*"} : specs);
    if (line.has('v')) {
      say("Searching ZIP: " + shown);
      return listArchive(old, chosen);
    }
    if (specs.empty() || chosen.empty()) {
      say(std::string(kProgram) + ": No matching files in " + shown);
      return kExitNoMatch;
    }
    return deleteEntries(request, chosen);
  }

  request.mode = line.has('f')   ? UpdateMode::kFreshen
                 : line.has('u') ? UpdateMode::kUpdate
                                 : UpdateMode::kAdd;
  if (request.mode == UpdateMode::kFreshen && !exists) {  // freshening needs something to freshen
    say(std::string(kProgram) + ": Archive not found: " + shown);
    return kExitNotFound;
  }
  request.level = levelFromOption(line.level);
  request.move = line.has('m');
  GatherOptions gather{line.has('r'), line.has('p')};
  std::vector<FoundFile> files;
  std::vector<std::string> name_taken;
  for (const std::string& spec : specs.empty() ? std::vector<std::string>{"*.*"} : specs) {
    if (int err = gatherFiles(system, spec, gather, where.host_path, files, &name_taken);
        err != 0) {
      say(std::string(kProgram) + ": Warning! " + std::string(dos::errorText(err)) + ": " +
          dos::cp437ToUtf8(spec));
    }
  }
  for (const std::string& dos_path : name_taken) {
    say(std::string(kProgram) + ": Warning! " + dos::cp437ToUtf8(dos_path) +
        " left out: its name is taken by another file (-p keeps folder names)");
  }
  if (files.empty()) {
    say(std::string(kProgram) + ": No files matched" + (exists ? " - archive unchanged" : ""));
    return kExitNoMatch;
  }
  int status = updateArchive(request, files);
  return status == kExitOk && !name_taken.empty() ? kExitWarning : status;
}

}  // namespace
}  // namespace zipkit::tool

int main(int argc, char** argv) {
  signal(SIGXFSZ, SIG_IGN);  // a size limit must show as "disk full", not kill us
  return zipkit::tool::run(std::vector<std::string>(argv + 1, argv + argc));
}
