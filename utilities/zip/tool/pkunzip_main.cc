// PKUNZIP: extracts, tests and lists ZIP archives.
//   PKUNZIP [options] zipfile [target-folder] [files...]
// The first argument after the zipfile is the target folder when it ends in '\', '/' or ':'
// (made when missing) or names a folder that exists; otherwise it is the first file spec.
#include <signal.h>

#include <algorithm>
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
#include "unzip_actions.h"
#include "utilities/common/self_extract.h"

namespace zipkit::tool {
namespace {

constexpr const char* kProgram = "PKUNZIP";

// The instructions, shown when PKUNZIP runs without arguments: at most 23 lines of 80 columns.
constexpr const char* kHelp[] = {
    "PKUNZIP  ZIP archive extractor                          Tallyforge DOS utilities",
    "",
    "Usage:  PKUNZIP [options] zipfile [d:\\outpath\\] [files...]",
    "",
    "  -v   view the archive: sizes, method, ratio, date, time, CRC and totals",
    "  -t   test every file's CRC and report each",
    "  -o   overwrite existing files without asking",
    "  -d   restore the folders stored with the files",
    "  -s   -sPASSWORD decrypts encrypted files",
    "  -h   show these instructions",
    "",
    "Without -o each file that exists already is asked about:",
    "  y overwrite it, n keep it, a overwrite it and all others, r extract it",
    "  under a new name.",
    "",
    "Options begin with - or / and may be combined (-do).  A zipfile named",
    "without an extension gets .ZIP; zipfile and files may use * and ?.",
    "The output path ends in \\ or : (it is made when missing), or names a",
    "folder that exists; without it files go to the current folder.",
    "",
    "Examples:  PKUNZIP BACKUP               PKUNZIP -d A:SOURCE C:\\WORK\\",
    "           PKUNZIP -v BACKUP *.DOC      PKUNZIP BACKUP C:\\TEMP\\ LETTER?.TXT",
};

int showHelp() {
  for (const char* line : kHelp) say(line);
  return kExitOk;
}

bool endsInSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/' || text.back() == ':');
}

struct Target {
  std::string host_path;
  std::string shown;
  int error = 0;
};

// The target folder from the first argument after the zipfile, which `specs` then loses.
Target chooseTarget(dos::System& system, std::vector<std::string>& specs) {
  std::string folder = system.currentPath();
  if (!specs.empty()) {
    int attributes = 0;
    bool existing = !dos::hasWildcards(specs[0]) &&
                    system.getAttributes(specs[0], attributes) == 0 &&
                    (attributes & dos::kDirectory);
    if (endsInSeparator(specs[0]) || existing) {
      folder = specs[0];
      specs.erase(specs.begin());
    }
  }
  Target target;
  if (endsInSeparator(folder) && folder.back() != ':') folder.pop_back();
  if (folder.empty()) folder = "\\";
  target.error = makeDosFolders(system, folder);
  dos::ResolvedPath where;
  if (target.error == 0) target.error = system.resolve(folder, where);
  target.host_path = where.host_path;
  target.shown = dos::cp437ToUtf8(folder);
  return target;
}

int unzipOne(const CommandLine& line, const dos::ResolvedPath& where,
             const std::vector<std::string>& specs, const Target& target) {
  std::string shown = dos::cp437ToUtf8(where.dos_path);
  Archive archive;
  std::string detail;
  OpenError error = archive.open(where.host_path, detail);
  if (error != OpenError::kNone) return reportOpenError(error, shown, detail, kProgram);
  say("Searching ZIP: " + shown);
  if (archive.shift() > 0) {
    say(std::string(kProgram) + ": Note: " + std::to_string(archive.shift()) +
        " bytes in front of the archive, read past them");
  }
  archive.setPassword(line.text);
  std::vector<size_t> chosen = matchEntries(archive, specs);
  if (chosen.empty() && !archive.entries().empty()) {
    say(std::string(kProgram) + ": No file(s) matched in " + shown);
    // The usual slip: a new output folder typed without its closing backslash.
    if (!specs.empty() && specs[0].find_first_of("\\/:") != std::string::npos &&
        !dos::hasWildcards(specs[0])) {
      say("  (" + dos::cp437ToUtf8(specs[0]) + " is no folder; end a new output folder with \\)");
    }
    return kExitNoMatch;
  }
  if (line.has('v')) return listArchive(archive, chosen);
  if (line.has('t')) return testArchive(archive, chosen, kProgram);
  ExtractOptions options;
  options.keep_paths = line.has('d');
  options.overwrite = line.has('o');
  return extractArchive(archive, chosen, target.host_path, options, kProgram);
}

int run(const std::vector<std::string>& args) {
  CommandLine line = parseCommandLine(args, "vtodhs", "", true, "s");
  for (std::string& operand : line.operands) operand = dos::dosArgument(operand);
  if (!line.unknown.empty()) {
    say(std::string(kProgram) + ": Unknown option " + line.unknown +
        " (PKUNZIP -h shows the options)");
    return kExitBadCommand;
  }
  if (line.has('h') || line.operands.empty()) return showHelp();
  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  std::string archive_name = dos::withDefaultExtension(line.operands[0], ".ZIP");
  std::vector<std::string> specs(line.operands.begin() + 1, line.operands.end());
  Target target;
  if (!line.has('v') && !line.has('t')) {
    target = chooseTarget(system, specs);
    if (target.error != 0) {
      say(std::string(kProgram) + ": Cannot use the output folder " + target.shown + ": " +
          std::string(dos::errorText(target.error)));
      return kExitFileError;
    }
  }
  std::vector<dos::ResolvedPath> archives;
  if (dos::hasWildcards(archive_name)) {
    std::vector<dos::DirEntry> found;
    system.list(archive_name, 0, found);
    std::string folder = archive_name.substr(0, archive_name.find_last_of("\\/:") + 1);
    for (const dos::DirEntry& entry : found) {
      dos::ResolvedPath where;
      if (!(entry.attributes & dos::kDirectory) && system.resolve(folder + entry.name, where) == 0)
        archives.push_back(where);
    }
  } else {
    dos::ResolvedPath where;
    if (system.resolve(archive_name, where) == 0 && where.exists) archives.push_back(where);
  }
  if (archives.empty()) {
    say(std::string(kProgram) + ": Archive not found: " + dos::cp437ToUtf8(archive_name));
    return kExitNotFound;
  }
  int worst = kExitOk;
  for (const dos::ResolvedPath& where : archives)
    worst = std::max(worst, unzipOne(line, where, specs, target));
  return worst;
}

}  // namespace
}  // namespace zipkit::tool

int main(int argc, char** argv) {
  signal(SIGXFSZ, SIG_IGN);  // a size limit must show as "disk full", not kill us
  return zipkit::tool::run(std::vector<std::string>(argv + 1, argv + argc));
}
