// MOVE.EXE: moves files, and renames files and folders, as DOS 6.2's MOVE did.
//   MOVE [/Y | /-Y] source[,source...] [destination]
// The destination is a folder (the files keep their names) or, for one file or folder, its new
// name; without one, the current folder. An existing file is replaced only when the user says
// yes: /Y answers yes for every file, /-Y (the default) asks; COPYCMD may preset either.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/dos_messages.h"
#include "doslib/dos_name.h"
#include "doslib/program_arguments.h"
#include "doslib/switches.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"
#include "leftovers.h"
#include "move_file.h"
#include "utilities/common/console_key.h"
#include "utilities/common/self_extract.h"

namespace {

constexpr const char* kHelp[] = {
    "MOVE  Moves files and renames files and directories    Tallyforge DOS utilities",
    "",
    "Usage:  MOVE [/Y | /-Y] [drive:][path]filename[,...] [destination]",
    "",
    "  destination  a directory to move the files into, or a new name for one file",
    "               or directory; without it, the current directory",
    "  /Y           replace existing files without asking",
    "  /-Y          ask before replacing an existing file (the default)",
    "",
    "The COPYCMD environment variable may hold /Y or /-Y; the command line wins.",
    "Across drives on different disks each file is copied, checked and only then",
    "deleted; a failure leaves the original where it was. What a MOVE stopped by",
    "force leaves behind is put right by the next MOVE in that directory.",
};

struct Source {
  std::string dos_path;   // shown
  std::string host_path;  // used
  std::string host_name;  // the name alone, as stored
  std::string dos_name;
  bool folder = false;
};

void say(const std::string& cp437_line) {
  std::fputs(dos::cp437ToUtf8(cp437_line).c_str(), stdout);
  std::fputc('\n', stdout);
}

std::string joinDos(const std::string& folder, const std::string& name) {
  char last = folder.empty() ? 0 : folder.back();
  return folder + (last == '\\' || last == ':' ? "" : "\\") + name;
}

bool endsInSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma - start);
    if (!part.empty()) parts.push_back(part);
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The files (and, named without wildcards, folders) that one source spec stands for. False
// with the message shown when there are none.
bool collect(const dos::System& system, const std::string& spec, std::vector<Source>& out) {
  if (!dos::hasWildcards(spec)) {
    dos::ResolvedPath where;
    int err = system.resolve(spec, where);
    if (err == dos::kInvalidDrive)
      return say(std::string(dos::msg::kInvalidDrive) + " - " + spec), false;
    if (err != 0 || !where.exists) return say(dos::msg::kFileNotFoundNamed + spec), false;
    struct stat st {};
    bool folder = ::lstat(where.host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folder && system.hostToDos(where.host_path).size() <= 3)
      return say(std::string(dos::msg::kAccessDenied) + " - " + spec),
             false;  // a drive's own folder stays
    size_t slash = where.host_path.rfind('/');
    std::string host_name = where.host_path.substr(slash + 1);
    out.push_back({where.dos_path, where.host_path, host_name,
                   std::string(dos::baseName(where.dos_path)), folder});
    return true;
  }
  std::vector<dos::DirEntry> entries;
  int err = system.list(spec, 0, entries);
  std::string folder_part = spec.substr(0, spec.size() - dos::baseName(spec).size());
  dos::ResolvedPath folder;
  if (err == 0) err = system.resolve(folder_part.empty() ? "." : folder_part, folder);
  if (err == dos::kInvalidDrive)
    return say(std::string(dos::msg::kInvalidDrive) + " - " + spec), false;
  if (err == dos::kPathNotFound) return say(dos::msg::kPathNotFoundNamed + spec), false;
  size_t before = out.size();
  if (err == 0) {
    for (const dos::DirEntry& e : entries) {
      if (e.attributes & dos::kDirectory) continue;
      out.push_back({joinDos(folder.dos_path, e.name), folder.host_path + "/" + e.host_name,
                     e.host_name, e.name, false});
    }
  }
  if (out.size() == before) return say(dos::msg::kFileNotFoundNamed + spec), false;
  return true;
}

struct Target {
  std::string dos_path;
  std::string host_path;
};

// The names already in the destination folder with their DOS names, found by their host name in
// any case (as resolving would find a host name typed in full): read once, since resolving each
// name against a folder of thousands would read the folder every time.
class DestinationNames {
 public:
  explicit DestinationNames(const std::string& host_folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(host_folder.c_str())) {
      while (struct dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
      }
      ::closedir(dir);
    }
    const dos::FolderNames table(std::move(names));
    for (size_t i = 0; i < table.size(); ++i) add(table.hostName(i), table.dosName(i));
  }
  // A name moved in: its DOS name is the one it has on its own.
  void add(const std::string& host_name) { add(host_name, dos::dosNameAlone(host_name)); }
  // The entry that `host_name` names here: itself, else the first in byte order of the same
  // name in another case. nullptr when there is none.
  const std::pair<std::string, std::string>* find(const std::string& host_name) const {
    auto it = names_.find(key(host_name));
    if (it == names_.end()) return nullptr;
    const auto exact = exact_.find(host_name);
    return exact != exact_.end() ? &exact->second : &it->second;
  }

 private:
  static std::string key(const std::string& host_name) {
    return dos::foldedName(dos::hostTextToDos(host_name));
  }
  void add(const std::string& host_name, std::string dos_name) {
    std::pair<std::string, std::string> entry{host_name, std::move(dos_name)};
    exact_[host_name] = entry;
    auto [it, fresh] = names_.emplace(key(host_name), entry);
    if (!fresh && host_name < it->second.first) it->second = std::move(entry);
  }
  std::unordered_map<std::string, std::pair<std::string, std::string>> names_;  // host, DOS
  std::unordered_map<std::string, std::pair<std::string, std::string>> exact_;
};

// Where one source goes inside the destination folder: an entry already there under another
// case is that entry (DOS names are one regardless of case), else the source's own name.
Target insideFolder(const dos::ResolvedPath& folder, const DestinationNames& names,
                    const Source& source) {
  Target t{joinDos(folder.dos_path, source.dos_name), folder.host_path + "/" + source.host_name};
  if (const auto* existing = names.find(source.host_name)) {
    t.dos_path = joinDos(folder.dos_path, existing->second);
    t.host_path = folder.host_path + "/" + existing->first;
  }
  return t;
}

bool targetExists(const Target& target) {
  struct stat st {};
  return ::lstat(target.host_path.c_str(), &st) == 0;
}

// The DOS folder that holds a DOS path: C:\DST for C:\DST\A.TXT, C:\ for C:\A.TXT.
std::string dosFolderOf(const std::string& dos_path) {
  size_t slash = dos_path.rfind('\\');
  if (slash == std::string::npos) return dos_path;
  return dos_path.substr(0, slash == 2 ? 3 : slash);
}

// What tidying a folder did, one line for each entry an interrupted MOVE had left there.
void reportTidied(const std::vector<move::Tidied>& tidied, const std::string& dos_folder) {
  using Action = move::Tidied::Action;
  for (const move::Tidied& t : tidied) {
    std::string target = joinDos(dos_folder, t.target.empty() ? "" : dos::dosNameAlone(t.target));
    std::string leftover = joinDos(dos_folder, dos::dosNameAlone(t.leftover));
    switch (t.action) {
      case Action::kRemovedCopy:
        say((t.target.empty() ? leftover : target) +
            ": a temporary file left by an interrupted MOVE was removed");
        break;
      case Action::kRestored:
        say(target + ": put back under its name; an interrupted MOVE had set it aside");
        break;
      case Action::kRemovedOld:
        say(target + ": the old file an interrupted MOVE had replaced was removed");
        break;
      case Action::kKept:
        say(leftover +
            ": set aside by an interrupted MOVE, its name unknown; rename it to keep it");
        break;
      case Action::kFailed:
        say(leftover + ": left by an interrupted MOVE, not tidied (" + std::strerror(t.error) +
            ")");
        break;
    }
  }
}

void onSignal(int) { move::requestStop(); }

void catchSignals() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

struct Options {
  bool ask = true;
  bool help = false;
  std::vector<std::string> words;
};

bool parse(const std::vector<std::string>& args, Options& options) {
  if (const char* preset = std::getenv("COPYCMD")) {
    std::string p = dos::upperCase(preset);
    if (p.find("/-Y") != std::string::npos)
      options.ask = true;
    else if (p.find("/Y") != std::string::npos)
      options.ask = false;
  }
  dos::SwitchedArguments split;
  std::string bad;
  if (!dos::splitSwitches(args, dos::SwitchRules{"Y?H"}, split, bad)) {
    say(std::string(dos::msg::kInvalidSwitch) + " - " + bad);
    return false;
  }
  if (const dos::Switch* y = split.find('Y')) options.ask = y->off;
  options.help = split.has('?') || split.has('H');
  options.words = std::move(split.words);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = dos::dosArguments(argc, argv);
  Options options;
  if (!parse(args, options)) return 1;
  if (options.help) {
    for (const char* line : kHelp) say(line);
    return 0;
  }
  if (options.words.empty()) {
    say(dos::msg::kRequiredParameterMissing);
    return 1;
  }
  std::string destination = options.words.size() > 1 ? options.words.back() : ".";
  if (options.words.size() > 1) options.words.pop_back();

  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  std::vector<Source> sources;
  bool wildcards = false, all_found = true;
  for (const std::string& word : options.words) {
    for (const std::string& spec : splitCommas(word)) {
      wildcards |= dos::hasWildcards(spec);
      all_found &= collect(system, spec, sources);
    }
  }
  if (sources.empty()) return 1;

  if (dos::hasWildcards(destination)) {
    say("Invalid destination - " + destination);
    return 1;
  }
  dos::ResolvedPath dest;
  int err = system.resolve(destination, dest);
  if (err == dos::kInvalidDrive)
    return say(std::string(dos::msg::kInvalidDrive) + " - " + destination), 1;
  if (err != 0) return say(dos::msg::kPathNotFoundNamed + destination), 1;
  struct stat st {};
  bool into_folder = dest.exists && ::stat(dest.host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!into_folder) {
    if (endsInSeparator(destination) || destination.back() == ':')
      return say(dos::msg::kPathNotFoundNamed + destination), 1;
    // A device is no place for a file: "MOVE X NUL" would throw the file away.
    if (dos::isDeviceName(dos::baseName(destination)))
      return say("Invalid destination - " + destination), 1;
    if (wildcards || sources.size() > 1)
      return say("Cannot move multiple files to a single file"), 1;
  }

  catchSignals();
  // The folder the targets go to, held while this MOVE works there, and the current folder:
  // each is tidied first of what an earlier MOVE, killed, left behind.
  std::string work_folder = dest.host_path.substr(0, dest.host_path.rfind('/'));
  if (into_folder) work_folder = dest.host_path;
  if (work_folder.empty()) work_folder = "/";
  move::FolderClaim claim;
  dos::ResolvedPath here;
  if (system.resolve(".", here) == 0 && here.host_path != work_folder) {
    reportTidied(move::FolderClaim().claim(here.host_path, false), here.dos_path);
  }
  reportTidied(claim.claim(work_folder, true),
               into_folder ? dest.dos_path : dosFolderOf(dest.dos_path));
  DestinationNames names(into_folder ? dest.host_path : std::string());
  int moved = 0;
  bool replace_all = !options.ask;
  for (const Source& source : sources) {
    if (move::stopRequested()) break;
    Target target =
        into_folder ? insideFolder(dest, names, source) : Target{dest.dos_path, dest.host_path};
    std::string line = source.dos_path + " => " + target.dos_path;
    move::Replace replace = replace_all ? move::Replace::kYes : move::Replace::kNever;
    // A file onto itself (a hard link, a link to it) is refused at once, never asked about.
    if (!replace_all && targetExists(target) &&
        !move::sameFile(source.host_path, target.host_path)) {
      std::fputs(dos::cp437ToUtf8("Overwrite " + target.dos_path + " (Yes/No/All)? ").c_str(),
                 stdout);
      std::fflush(stdout);
      std::optional<std::string> reply = util::readAnswer(std::cin, std::cout, 0);
      if (!reply || !::isatty(0)) std::fputs("\n", stdout);  // the prompt ends its line
      char key = reply && !reply->empty() ? static_cast<char>(std::toupper((*reply)[0])) : 'N';
      if (key == 'A') replace_all = true;
      if (key == 'Y' || key == 'A') {
        replace = move::Replace::kYes;
      } else {
        say(line + " [not replaced]");
        all_found = false;
        continue;
      }
    }
    move::MoveResult result = move::moveFile(source.host_path, target.host_path, replace);
    if (result == move::MoveResult::kMoved) {
      ++moved;
      if (into_folder) names.add(target.host_path.substr(target.host_path.rfind('/') + 1));
      if (!source.folder) dos::System::markProgram(target.host_path);
    } else {
      all_found = false;
    }
    say(line + " [" + move::resultText(result) + "]");
  }
  if (move::stopRequested()) say("^C");
  std::string count = std::to_string(moved);
  say(std::string(count.size() < 9 ? 9 - count.size() : 0, ' ') + count + " file(s) moved");
  std::fflush(stdout);
  return all_found && moved == static_cast<int>(sources.size()) ? 0 : 1;
}
