// SEARCH.COM: finds files by name on a whole drive.
//   SEARCH [d:][path\]filespec
// Every folder of the drive (or below the folder named) is searched, several at once, for the
// names that match (wildcards, any case); each is shown as a full DOS path, in a sorted order
// that is the same on every run, then a count. A bare filespec found nowhere on the current
// drive is looked for in the folders of the DOS PATH too, where programs and their parts live.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/dos_messages.h"
#include "doslib/program_arguments.h"
#include "doslib/program_environment.h"
#include "doslib/switches.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"
#include "tree_walk.h"
#include "utilities/common/self_extract.h"

namespace {

constexpr const char* kHelp[] = {
    "SEARCH  Finds files on a whole drive                   Tallyforge DOS utilities",
    "",
    "Usage:  SEARCH [drive:][path\\]filespec",
    "",
    "Every directory of the drive (the current drive when none is named) is searched",
    "for the files whose names match the filespec; * and ? may be used, and capitals",
    "and small letters are alike.  With a path, only the directories below it are",
    "searched.  Each file found is shown with its full path, then the count.  A",
    "filespec without drive or path that is not on the current drive is looked for",
    "in the directories of the PATH too.",
    "",
    "Examples:  SEARCH C:*.BAK      SEARCH LETTER?.DOC      SEARCH D:\\WORK\\*.TXT",
};

constexpr int kProgressWidth = 79;  // one column short of 80: the line never wraps
constexpr auto kProgressDelay = std::chrono::milliseconds(700);
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

volatile sig_atomic_t progress_shown = 0;

void clearProgress() {
  static const std::string blank = "\r" + std::string(kProgressWidth, ' ') + "\r";
  if (progress_shown && ::write(2, blank.data(), blank.size()) < 0) {
  }
  progress_shown = 0;
}

// Ctrl-C ends the search at once; only the progress line is wiped first.
void onInterrupt(int signal_number) {
  clearProgress();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void say(const std::string& cp437_line) {
  std::string line = dos::cp437ToUtf8(cp437_line);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string joinDos(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  return folder + (folder.back() == '\\' ? "" : "\\") + name;
}

// Sorted as a tree: the separator below every other character, so "A\B" comes before "A.TXT"
// and "A B"; the host names break any tie so that the order never changes between runs.
struct Line {
  std::string dos;
  std::string host;
};
bool treeOrder(const Line& a, const Line& b) {
  size_t n = std::min(a.dos.size(), b.dos.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a.dos[i] == '\\' ? 1 : a.dos[i]);
    auto y = static_cast<unsigned char>(b.dos[i] == '\\' ? 1 : b.dos[i]);
    if (x != y) return x < y;
  }
  if (a.dos.size() != b.dos.size()) return a.dos.size() < b.dos.size();
  return a.host < b.host;
}

struct Spec {
  std::string folder;   // DOS form, with its drive
  std::string pattern;  // the last component
};

// "C:*.TXT" and "*.TXT" search the whole drive; "C:\WORK\*.TXT" below C:\WORK.
Spec parseSpec(const dos::System& system, const std::string& text) {
  std::string drive(1, system.currentDrive());
  std::string rest = text;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    rest = rest.substr(2);
  }
  std::string pattern(dos::baseName(rest));
  std::string folder = rest.substr(0, rest.size() - pattern.size());
  if (pattern.empty() || pattern == "." || pattern == "..") {
    folder = rest, pattern = "*.*";
  }
  return {drive + ":" + (folder.empty() ? "\\" : folder), pattern};
}

// The files matching `pattern` in the folders of the DOS PATH, each folder once and in PATH
// order, as full DOS paths; folders of the drive already searched, and ones that cannot be read,
// are passed over.
std::vector<std::string> foundOnDosPath(const dos::System& system, const std::string& pattern,
                                        char searched_drive) {
  const char* path = std::getenv(dos::kDosPathVariable);
  std::vector<std::string> found;
  std::vector<std::string> seen;
  std::string list = path ? dos::utf8ToCp437(path) : "";
  for (size_t start = 0; start <= list.size();) {
    size_t end = std::min(list.find(';', start), list.size());
    std::string folder = list.substr(start, end - start);
    start = end + 1;
    dos::ResolvedPath where;
    if (folder.empty() || system.resolve(folder, where) != 0 || !where.exists ||
        where.dos_path[0] == searched_drive ||
        std::find(seen.begin(), seen.end(), where.dos_path) != seen.end()) {
      continue;
    }
    seen.push_back(where.dos_path);
    std::vector<dos::DirEntry> entries;
    if (system.list(joinDos(where.dos_path, pattern), 0, entries) != 0) continue;
    for (const dos::DirEntry& entry : entries) {
      if ((entry.attributes & dos::kDirectory) == 0) {
        found.push_back(joinDos(where.dos_path, entry.name));
      }
    }
  }
  return found;
}

std::string progressLine(const search::WalkProgress& progress, const std::string& folder) {
  std::string line = "Searching: " + std::to_string(progress.folders.load()) + " directories, " +
                     std::to_string(progress.found.load()) + " found  " + folder;
  if (line.size() > kProgressWidth) line = line.substr(0, kProgressWidth - 3) + "...";
  return line + std::string(kProgressWidth - line.size(), ' ');
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = dos::dosArguments(argc, argv);
  dos::SwitchedArguments split;
  std::string bad;
  // SEARCH takes no switches but its help: "/DEEP/*.DAT" is still a path.
  if (!dos::splitSwitches(args, dos::SwitchRules{"?H"}, split, bad))
    return say(std::string(dos::msg::kInvalidSwitch) + " - " + bad), 1;
  if (!split.switches.empty()) {
    if (split.words.empty() && split.switches.size() == 1) {
      for (const char* line : kHelp) say(line);
      return 0;
    }
    return say(std::string(dos::msg::kInvalidSwitch) + " - " + split.switches.front().as_typed), 1;
  }
  if (split.words.empty()) return say(dos::msg::kRequiredParameterMissing), 1;
  if (split.words.size() > 1)
    return say(std::string(dos::msg::kTooManyParameters) + " - " + split.words[1]), 1;

  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  Spec spec = parseSpec(system, split.words[0]);
  // Only a letter names a drive ("1:*.TXT", a key pressed by mistake, names none).
  if (spec.folder[0] < 'A' || spec.folder[0] > 'Z') return say(dos::msg::kInvalidDrive), 1;
  dos::ResolvedPath start;
  int err = system.resolve(spec.folder, start);
  if (err == 0 && !start.exists) err = dos::kPathNotFound;
  if (err == dos::kInvalidDrive) return say(dos::msg::kInvalidDrive), 1;
  if (err != 0) return say(dos::msg::kPathNotFoundNamed + spec.folder), 1;

  // The folder named may itself be a link (a drive's folder often is); below it none is followed.
  if (char* real = ::realpath(start.host_path.c_str(), nullptr)) {
    start.host_path = real;
    std::free(real);
  }

  ::signal(SIGINT, onInterrupt);
  ::signal(SIGTERM, onInterrupt);
  ::signal(SIGHUP, onInterrupt);
  util::PseudoMounts pseudo = util::PseudoMounts::fromMountTable();
  search::WalkProgress progress;
  std::mutex sample_mutex;
  std::string sampled;
  bool show_progress = ::isatty(2) != 0;
  std::function<void(const std::string&)> sample;
  if (show_progress) {
    sample = [&](const std::string& folder) {
      std::lock_guard lock(sample_mutex);
      sampled = folder;
    };
  }

  search::WalkResult result;
  std::mutex done_mutex;
  std::condition_variable done_signal;
  bool done = false;
  std::thread walk([&] {
    result = search::walkTree(start.host_path, spec.pattern, search::defaultThreads(), pseudo,
                              progress, sample);
    std::lock_guard lock(done_mutex);
    done = true;
    done_signal.notify_all();
  });
  {
    auto next = std::chrono::steady_clock::now() + kProgressDelay;
    std::unique_lock lock(done_mutex);
    while (!done_signal.wait_until(lock, next, [&] { return done; })) {
      if (show_progress) {
        std::string folder;
        {
          std::lock_guard sample_lock(sample_mutex);
          folder = sampled;
        }
        std::string line =
            "\r" + dos::cp437ToUtf8(progressLine(progress, system.hostToDos(folder)));
        progress_shown = 1;
        if (::write(2, line.data(), line.size()) < 0) {
        }
      }
      next = std::chrono::steady_clock::now() + kProgressEvery;
    }
  }
  walk.join();
  clearProgress();

  std::vector<Line> lines;
  lines.reserve(result.found.size());
  for (const search::Found& f : result.found) {
    std::string folder = joinDos(start.dos_path, f.dos_folder);
    lines.push_back({joinDos(folder, f.dos_name), f.folder + "/" + f.name});
  }
  std::sort(lines.begin(), lines.end(), treeOrder);
  for (const Line& line : lines) say(line.dos);

  std::vector<Line> notes;
  for (const search::Skipped& s : result.skipped) {
    notes.push_back({joinDos(start.dos_path, s.dos_folder),
                     std::string(dos::errorText(dos::errorFromErrno(s.error)))});
  }
  std::sort(notes.begin(), notes.end(), treeOrder);
  for (const Line& note : notes)
    say("Directory skipped, cannot be read: " + note.dos + " - " + note.host);

  // A bare name ("PKSFX.PGM"): a file that belongs to a program may lie beside it on the PATH.
  const bool bare_name = split.words[0].find_first_of(":\\/") == std::string::npos;
  if (lines.empty() && bare_name) {
    for (const std::string& file : foundOnDosPath(system, spec.pattern, spec.folder[0])) {
      if (lines.empty()) say("Not on drive " + spec.folder.substr(0, 2) + ", but in the PATH:");
      lines.push_back({file, file});
      say(file);
    }
  }
  if (lines.empty()) {
    say(dos::msg::kFileNotFound);
    std::fflush(stdout);
    return 1;
  }
  std::string count = std::to_string(lines.size());
  say(std::string(count.size() < 9 ? 9 - count.size() : 0, ' ') + count + " file(s) found");
  std::fflush(stdout);
  return 0;
}
