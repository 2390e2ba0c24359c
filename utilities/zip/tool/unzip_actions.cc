#include "unzip_actions.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "doslib/dos_error.h"
#include "exit_codes.h"
#include "listing.h"
#include "utilities/common/console_key.h"
#include "utilities/common/safe_path.h"
#include "utilities/zip/format/window.h"

namespace zipkit::tool {
namespace {

std::string shown(const std::string& name) { return util::printableName(name); }

// Progress lines and the overwrite question on the console.
class ConsoleEvents : public ExtractEvents {
 public:
  explicit ConsoleEvents(std::string program) : program_(std::move(program)) {}

  void starting(const ArchiveEntry& entry, const std::string& relative) override {
    std::string verb = methodVerb(entry.method) + ": ";
    say(std::string(13 - std::min<size_t>(verb.size(), 13), ' ') + verb + shown(relative));
  }
  void refused(const ArchiveEntry& entry, const std::string& reason) override {
    say("   Skipping: " + shown(entry.name) + "  (" + reason + ")");
  }
  void failed(const ArchiveEntry& entry, const std::string& error) override {
    say(program_ + ": Error in " + shown(entry.name) + ": " + error);
  }
  void noted(const ArchiveEntry& entry, const std::string& note) override {
    say("       Note: " + shown(entry.name) + ": " + note);
  }

  OverwriteAnswer askOverwrite(const std::string& relative, std::string& new_name) override {
    for (;;) {
      std::string answer = askKey(shown(relative) + " already exists.  Overwrite (y/n/a/r)? ");
      switch (answer.empty() ? 'n' : answer[0]) {
        case 'y':
        case 'Y':
          return OverwriteAnswer::kYes;
        case 'a':
        case 'A':
          return OverwriteAnswer::kAll;
        case 'n':
        case 'N':
          return OverwriteAnswer::kNo;
        case 'r':
        case 'R':
          new_name = ask("New name: ");
          if (!new_name.empty()) return OverwriteAnswer::kRename;
          break;
        default:
          break;
      }
    }
  }

 private:
  // One key at a terminal (one line from a pipe); at the end of input every further question is
  // answered "n".
  std::string askKey(const std::string& prompt) {
    std::cout << prompt << std::flush;
    std::optional<std::string> answer;
    if (!input_ended_) answer = util::readAnswer(std::cin, std::cout);
    if (!answer) {
      input_ended_ = true;
      std::cout << "n\n" << std::flush;
      return "n";
    }
    return *answer;
  }

  // One line from stdin (a new name is typed in full); at its end, as askKey.
  std::string ask(const std::string& prompt) {
    std::cout << prompt << std::flush;
    std::string line;
    if (input_ended_ || !std::getline(std::cin, line)) {
      input_ended_ = true;
      std::cout << "n\n" << std::flush;
      return "n";
    }
    return line;
  }

  std::string program_;
  bool input_ended_ = false;
};

}  // namespace

bool isSelfExtractor(const std::string& host_path) {
  char magic[2] = {};
  std::FILE* file = std::fopen(host_path.c_str(), "rb");
  if (!file) return false;
  size_t got = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  return got == sizeof magic && !(magic[0] == 'P' && magic[1] == 'K');
}

int makeDosFolders(dos::System& system, const std::string& path) {
  dos::ResolvedPath where;
  int error = system.resolve(path, where);
  if (error == 0 && where.exists) return 0;
  size_t cut = path.size() < 2 ? std::string::npos : path.find_last_of("\\/:", path.size() - 2);
  if (error == dos::kPathNotFound && cut != std::string::npos) {
    if (int above = makeDosFolders(system, path.substr(0, cut + 1)); above != 0) return above;
  }
  return system.makeDirectory(path);
}

void say(const std::string& line) { std::cout << line << '\n' << std::flush; }

int listArchive(const Archive& archive, const std::vector<size_t>& chosen) {
  for (const std::string& line : verboseListing(archive, chosen)) say(line);
  return kExitOk;
}

int testArchive(const Archive& archive, const std::vector<size_t>& chosen,
                const std::string& program) {
  int bad = 0, untested = 0;
  for (size_t position : chosen) {
    const ArchiveEntry& entry = archive.entries()[position];
    if (entry.isFolder()) continue;
    // What we cannot read (a method, a password) is not damage: say so apart.
    if (std::string why = archive.whyUnreadable(position); !why.empty()) {
      say("    Testing: " + shown(entry.name) + "  not tested: " + why);
      ++untested;
      continue;
    }
    std::string problem = testEntry(archive, position);
    if (format::isMemoryRefusal(problem)) {
      say("    Testing: " + shown(entry.name) + "  not tested: " + problem);
      ++untested;
      continue;
    }
    say("    Testing: " + shown(entry.name) +
        (problem.empty() ? "  OK" : "  " + program + ": Warning! " + problem));
    bad += problem.empty() ? 0 : 1;
  }
  if (bad > 0) {
    say(std::to_string(bad) + " damaged file(s) found");
  } else {
    say(untested == 0 ? "No errors detected"
                      : "No errors detected; " + std::to_string(untested) + " file(s) not tested");
  }
  return bad > 0 ? kExitDamaged : untested > 0 ? kExitWarning : kExitOk;
}

int extractArchive(const Archive& archive, const std::vector<size_t>& chosen,
                   const std::string& target_host_dir, const ExtractOptions& options,
                   const std::string& program) {
  ConsoleEvents events(program);
  ExtractSummary summary = extractEntries(archive, chosen, target_host_dir, options, events);
  if (summary.disk_full) {
    say(program + ": Disk full - extraction stopped");
    return kExitDiskFull;
  }
  if (summary.damaged > 0) {
    say(program + ": " + std::to_string(summary.damaged) + " damaged file(s) not extracted");
    return kExitDamaged;
  }
  if (summary.refused > 0 || summary.failed > 0) {
    say(program + ": " + std::to_string(summary.refused + summary.failed) +
        " file(s) not extracted");
    return kExitWarning;
  }
  return kExitOk;
}

int reportOpenError(OpenError error, const std::string& shown_name, const std::string& detail,
                    const std::string& program) {
  switch (error) {
    case OpenError::kNotFound:
      say(program + ": Archive not found: " + shown_name);
      return kExitNotFound;
    case OpenError::kNotZip:
      say(program + ": Not a ZIP file: " + shown_name);
      return kExitNotZip;
    case OpenError::kUnsupported:
      say(program + ": Cannot read " + shown_name + ": " + detail);
      return kExitNotZip;
    case OpenError::kDamaged:
      say(program + ": Damaged archive: " + shown_name + " (" + detail + ")");
      return kExitNotZip;
    default:
      say(program + ": Cannot read " + shown_name + ": " + detail);
      return kExitFileError;
  }
}

}  // namespace zipkit::tool
