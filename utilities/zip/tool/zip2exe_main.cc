// ZIP2EXE: turns BASE.ZIP into BASE.EXE, a program that unpacks itself when run.
//   ZIP2EXE [-h] base
// The program is our native stub ZIPSFX.BIN (kept beside ZIP2EXE) followed by the archive.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "doslib/atomic_file.h"
#include "doslib/cp437.h"
#include "doslib/program_arguments.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"
#include "exit_codes.h"
#include "options.h"
#include "unzip_actions.h"
#include "utilities/common/console_key.h"
#include "utilities/common/self_extract.h"
#include "utilities/zip/format/archive.h"
#include "utilities/zip/format/sfx_builder.h"
#include "utilities/zip/format/writer.h"

namespace zipkit::tool {
namespace {

constexpr const char* kProgram = "ZIP2EXE";
constexpr const char* kStubName = "ZIPSFX.BIN";

constexpr const char* kHelp[] = {
    "ZIP2EXE  Self-extracting program maker                  Tallyforge DOS utilities",
    "",
    "Usage:  ZIP2EXE [options] zipfile",
    "",
    "Makes zipfile.EXE from zipfile.ZIP (.ZIP is added to a name without",
    "extension).  The new program unpacks itself when it is run:",
    "",
    "  BASE            extract every file, with its folders, into the current folder",
    "  BASE folder     extract into that folder (made when missing)",
    "  BASE -o         overwrite existing files without asking",
    "  BASE -t         test every file        BASE -v   list the files",
    "",
    "Options of ZIP2EXE:  -h  show these instructions",
};

int showHelp() {
  for (const char* line : kHelp) say(line);
  return kExitOk;
}

// BASE.EXE beside BASE.ZIP: the extension, if any, is replaced.
std::string programName(const std::string& archive) {
  std::string_view base = dos::baseName(archive);
  size_t dot = base.rfind('.');
  size_t keep = archive.size() - base.size() + (dot == std::string_view::npos ? base.size() : dot);
  return archive.substr(0, keep) + ".EXE";
}

// An existing program is replaced only on Y, one key as the extractors take it; the end of the
// input keeps it.
bool replaceAllowed(const std::string& shown) {
  std::cout << shown << " already exists.  Replace (Y/N)? " << std::flush;
  std::optional<std::string> answer = util::readAnswer(std::cin, std::cout);
  if (!answer) std::cout << '\n' << std::flush;
  return answer && !answer->empty() && ((*answer)[0] == 'y' || (*answer)[0] == 'Y');
}

int run(const std::vector<std::string>& args) {
  CommandLine line = parseCommandLine(args, "h");
  for (std::string& operand : line.operands) operand = dos::dosArgument(operand);
  if (!line.unknown.empty()) {
    say(std::string(kProgram) + ": Unknown option " + line.unknown);
    return kExitBadCommand;
  }
  if (line.has('h') || line.operands.size() != 1) return showHelp();
  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  std::string archive_name = dos::withDefaultExtension(line.operands[0], ".ZIP");
  dos::ResolvedPath archive, program;
  if (system.resolve(archive_name, archive) != 0 || !archive.exists) {
    say(std::string(kProgram) + ": Archive not found: " + dos::cp437ToUtf8(archive_name));
    return kExitNotFound;
  }
  std::string shown = dos::cp437ToUtf8(archive.dos_path);
  Archive check;
  std::string detail;
  if (OpenError error = check.open(archive.host_path, detail); error != OpenError::kNone) {
    return reportOpenError(error, shown, detail, kProgram);
  }
  if (isSelfExtractor(archive.host_path)) {
    say(std::string(kProgram) + ": " + shown + " is a self-extracting program already");
    return kExitNotZip;
  }
  system.resolve(programName(archive.dos_path), program);
  std::string program_shown = dos::cp437ToUtf8(program.dos_path);
  if (program.exists && !replaceAllowed(program_shown)) {
    say(std::string(kProgram) + ": " + program_shown + " kept as it was");
    return kExitWarning;
  }
  dos::AtomicFile out(program.host_path);
  std::string error;
  std::string stub = util::runningProgramFolder() + "/" + kStubName;
  bool opened = out.open(error);
  if (!opened || !writeSelfExtractor(out.fd(), stub, archive.host_path, error) ||
      !verifyArchive(out.temporaryPath(), error) || !out.commit(error)) {
    say(std::string(kProgram) + ": Cannot make " + program_shown + ": " + error);
    return error == "disk full" ? kExitDiskFull : kExitFileError;
  }
  say(std::string(kProgram) + ": " + program_shown + " made from " + shown + " (" +
      std::to_string(check.entries().size()) + " file(s))");
  return kExitOk;
}

}  // namespace
}  // namespace zipkit::tool

int main(int argc, char** argv) {
  signal(SIGXFSZ, SIG_IGN);  // a size limit must show as "disk full", not kill us
  return zipkit::tool::run(std::vector<std::string>(argv + 1, argv + argc));
}
