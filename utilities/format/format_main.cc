// FORMAT.COM: "FORMAT d:" for a mapped drive, with DOS's dialogue. A drive is a host folder, so
// formatting empties it: the old contents go, whole, into the user's trash and are never
// destroyed; the volume label typed afterwards stays with the folder for VOL and DIR.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/dos_messages.h"
#include "doslib/host_fs.h"
#include "doslib/key_mode.h"
#include "doslib/program_arguments.h"
#include "doslib/switches.h"
#include "doslib/system.h"
#include "doslib/volume_label.h"
#include "drive_safety.h"
#include "trash.h"
#include "utilities/common/self_extract.h"

namespace {

// DOS's exit codes for FORMAT.
constexpr int kDone = 0, kInterrupted = 3, kFatal = 4, kDeclined = 5;

volatile sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }

// Host text (a folder name may hold anything) made safe for the terminal.
std::string shown(const std::string& host_text) {
  return dos::cp437ToUtf8(dos::utf8ToCp437(host_text));
}

void say(const std::string& line) { std::cout << line << "\r\n" << std::flush; }

// FORMAT stopped (having done nothing, or with the rest left in place), and says why. At a
// terminal the reason waits for a key: a program that started FORMAT may clear the screen as
// soon as it ends (the shell's Format Data Disk(s) does), and the user must learn what was done
// and why.
int refuse(const std::string& reason) {
  say(reason);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::cout << "Press any key to continue . . ." << std::flush;
    dos::readOneKey(STDIN_FILENO);
    std::cout << "\r\n" << std::flush;
  }
  return kFatal;
}

bool readLine(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Y or N and Enter, as DOS's FORMAT asked; false for N and at the end of input.
bool askYesNo(const std::string& question) {
  for (;;) {
    std::cout << question << std::flush;
    std::string answer;
    if (!readLine(answer)) {
      std::cout << "\r\n";
      return false;
    }
    const size_t first = answer.find_first_not_of(' ');
    const char key =
        first == std::string::npos
            ? ' '
            : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[first])));
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// The entries of the drive's folder, by host name, "." and ".." left out.
bool listFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

std::string rightAligned(uint64_t n, size_t width) {
  std::string text = std::to_string(n);
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Moves every entry of the drive's folder into the trash, showing the share done. Entries that
// hold the trash itself stay (a trash at the top of the drive's own file system, or one reached
// through a link), found by their real paths. False when one could not be moved or Ctrl-C came:
// what was moved is in the trash, the rest in place.
bool emptyIntoTrash(const std::string& root, const format::Trash& trash, int& exit_code) {
  std::vector<std::string> names;
  if (!listFolder(root, names)) {
    exit_code = refuse("Format terminated: the drive's folder cannot be read (" +
                       std::string(std::strerror(errno)) + ")");
    return false;
  }
  const std::string real_root = format::resolved(root);
  struct sigaction action = {}, previous = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);
  const time_t now = std::time(nullptr);
  bool ok = true;
  for (size_t i = 0; i < names.size() && ok; ++i) {
    const std::string path = dos::host::join(root, names[i]);
    if (dos::host::isWithin(dos::host::join(real_root, names[i]), trash.location)) continue;
    std::cout << "\r" << rightAligned((i * 100) / names.size(), 3) << " percent of disk formatted"
              << std::flush;
    if (interrupted) {
      std::cout << "\r\n";
      say("Format terminated");
      exit_code = kInterrupted;
      ok = false;
    } else if (int err = format::moveToTrash(trash, path, now); err != 0) {
      std::cout << "\r\n";
      exit_code = refuse("Format terminated: " + shown(names[i]) +
                         " could not be moved to the trash (" + std::strerror(err) + ")");
      ok = false;
    }
  }
  sigaction(SIGINT, &previous, nullptr);
  if (ok) std::cout << "\r100 percent of disk formatted\r\n";
  return ok;
}

void askLabel(const std::string& root) {
  for (;;) {
    std::cout << "\r\nVolume label (11 characters, ENTER for none)? " << std::flush;
    std::string typed;
    if (!readLine(typed)) typed.clear();
    std::string label;
    if (!dos::normaliseVolumeLabel(dos::utf8ToCp437(typed), label)) {
      say("Invalid characters in volume label");
      continue;
    }
    if (int err = dos::setVolumeLabel(root, label); err != 0) {
      say("Volume label not kept: " + std::string(dos::errorText(err)));
    }
    return;
  }
}

void report(const dos::System& system, char drive) {
  dos::DiskSpace space;
  if (system.diskSpace(drive, space) != 0) return;
  const uint64_t unit = uint64_t{space.bytes_per_sector} * space.sectors_per_cluster;
  std::cout << "\r\n";
  say(rightAligned(space.total_bytes, 12) + " bytes total disk space");
  say(rightAligned(space.free_bytes, 12) + " bytes available on disk");
  std::cout << "\r\n";
  say(rightAligned(unit, 12) + " bytes in each allocation unit");
  say(rightAligned(space.free_clusters, 12) + " allocation units available on disk");
}

// One disk: ENTER, the move into the trash, the label, the report. The exit code.
int formatOnce(const dos::System& system, char drive, const std::string& root) {
  say("Insert new diskette for drive " + std::string(1, drive) + ":");
  std::cout << "and press ENTER when ready..." << std::flush;
  std::string ignored;
  if (!readLine(ignored)) {
    std::cout << "\r\n";
    return kDeclined;
  }
  format::Trash trash;
  std::string why;
  if (format::trashFor(root, format::HomeSources::ofThisProcess(), trash, why) != 0) {
    return refuse("Format terminated: " + shown(why));
  }
  // The trash's own folders hold the way back for what is in it already: never emptied.
  if (dos::host::isWithin(trash.location, format::resolved(root))) {
    return refuse("Format terminated: the drive's folder is in your trash, " +
                  shown(trash.location));
  }
  if (int stranded = format::removeStrandedRecords(trash, root); stranded > 0) {
    say("Removed " + std::to_string(stranded) +
        " trash record(s) an interrupted FORMAT had left without their files");
  }
  std::cout << "\r\n";
  int exit_code = kDone;
  if (!emptyIntoTrash(root, trash, exit_code)) return exit_code;
  say("Format complete");
  say("The old contents are in the trash, " + shown(trash.location));
  askLabel(root);
  report(system, drive);
  return kDone;
}

// The drive named on the command line: "d:", switches (/V, /S, ...) accepted and ignored.
bool driveArgument(int argc, char** argv, char& drive) {
  dos::SwitchRules rules{"V:F:T:N:"};  // DOS's switches with a value
  rules.any_letter = true;
  dos::SwitchedArguments args;
  std::string bad;
  drive = 0;
  if (!dos::splitSwitches(dos::dosArguments(argc, argv), rules, args, bad)) return false;
  if (args.words.empty()) return true;
  const std::string& first = args.words.front();
  if (first.size() != 2 || first[1] != ':' || !std::isalpha(static_cast<unsigned char>(first[0])))
    return false;
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string programs = util::runningProgramFolder();
  dos::System system = dos::System::fromEnvironment(programs);
  char drive = 0;
  if (!driveArgument(argc, argv, drive)) return refuse(dos::msg::kInvalidDrive);
  if (drive == 0) return refuse(dos::msg::kRequiredParameterMissing);
  if (!system.drives().isMapped(drive)) return refuse(dos::msg::kInvalidDrive);
  const std::string root = system.drives().root(drive);
  const std::string why = format::refusalFor(root, programs, format::userHomes());
  if (!why.empty()) {
    return refuse("FORMAT refuses drive " + std::string(1, drive) + ": " + shown(why));
  }
  if (drive != 'A' && drive != 'B') {
    say("WARNING, ALL DATA ON NON-REMOVABLE DISK");
    say("DRIVE " + std::string(1, drive) + ": WILL BE LOST!");
    if (!askYesNo("Proceed with Format (Y/N)?")) return kDeclined;
  }
  for (;;) {
    const int result = formatOnce(system, drive, root);
    if (result != kDone) return result;
    std::cout << "\r\n";
    if (!askYesNo("Format another (Y/N)?")) return kDone;
  }
}
