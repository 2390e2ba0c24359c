// CHKDSK.COM: "CHKDSK [d:][/F]", DOS's report for a drive, counted from the drive's own folder
// tree, and the faults the DOS world can see there. /F repairs only what is ours to repair: the
// attribute records (user.DOSATTRIB) that hold no attribute number.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "doslib/cp437.h"
#include "doslib/dos_messages.h"
#include "doslib/program_arguments.h"
#include "doslib/switches.h"
#include "doslib/system.h"
#include "doslib/volume_label.h"
#include "tree_walk.h"
#include "utilities/common/self_extract.h"

namespace {

constexpr int kDone = 0, kFaultsFound = 1, kInterrupted = 3, kFatal = 4;

std::atomic<bool> stop_requested{false};
void onInterrupt(int) { stop_requested = true; }

void say(const std::string& cp437_line) { std::cout << dos::cp437ToUtf8(cp437_line) << "\r\n"; }

std::string number(uint64_t n) {
  std::string text = std::to_string(n);
  return text.size() >= 12 ? text : std::string(12 - text.size(), ' ') + text;
}

struct Request {
  char drive = 0;  // 0: the current drive
  bool fix = false;
};

// "c:/F", "C: /f", "/F": the drive and the switches, in any of the forms DOS accepted.
bool parseArguments(int argc, char** argv, Request& request, std::string& complaint) {
  dos::SwitchedArguments args;
  std::string bad;
  if (!dos::splitSwitches(dos::dosArguments(argc, argv), dos::SwitchRules{"FV"}, args, bad)) {
    complaint = dos::msg::kInvalidParameter;
    return false;
  }
  for (const std::string& drive : args.words) {
    if (drive.size() != 2 || drive[1] != ':' ||
        !std::isalpha(static_cast<unsigned char>(drive[0]))) {
      complaint = dos::msg::kInvalidDrive;
      return false;
    }
    request.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  }
  request.fix = args.has('F');
  return true;
}

// The DOS path of an entry below the drive's folder, in DOS names: "C:\WORK\A.TXT".
std::string dosPath(const dos::System& system, const std::string& root,
                    const std::string& relative) {
  return system.hostToDos(root + "/" + relative);
}

const char* faultText(chkdsk::Fault fault) {
  switch (fault) {
    case chkdsk::Fault::kUnreadableFolder:
      return "   Cannot CHDIR here, tree past this point not processed";
    case chkdsk::Fault::kBrokenLink:
      return "   Link to nothing (links are not followed)";
    case chkdsk::Fault::kBadAttributeRecord:
      return "   Invalid attribute record";
  }
  return "";
}

// Host memory, in the two figures DOS gave: total, and what programs may still take.
void memory(uint64_t& total, uint64_t& available) {
  std::ifstream info("/proc/meminfo");
  std::string key;
  uint64_t value = 0;
  std::string unit;
  while (info >> key >> value >> unit) {
    if (key == "MemTotal:") total = value * 1024;
    if (key == "MemAvailable:") available = value * 1024;
  }
}

// A progress line on a terminal once the walk takes a while, replaced by the report.
class Progress {
 public:
  explicit Progress(char drive) : drive_(drive), shown_(isatty(STDOUT_FILENO)) {
    clock_gettime(CLOCK_MONOTONIC, &start_);
  }
  void update(uint64_t entries) {
    if (!shown_) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start_.tv_sec < 1) return;
    std::cout << "\rChecking " << drive_ << ": " << entries << " entries..." << std::flush;
    drawn_ = true;
  }
  void clear() {
    if (drawn_) std::cout << "\r" << std::string(60, ' ') << "\r" << std::flush;
    drawn_ = false;
  }

 private:
  char drive_;
  bool shown_;
  bool drawn_ = false;
  timespec start_{};
};

int report(const dos::System& system, const Request& request) {
  const char drive = request.drive;
  const std::string root = system.drives().root(drive);
  if (chkdsk::isPseudoFileSystem(root)) {
    say("CHKDSK cannot check drive " + std::string(1, drive) +
        ": its folder holds a system file system, not files");
    return kFatal;
  }
  dos::DiskSpace space;
  if (system.diskSpace(drive, space) != 0) {
    say(dos::msg::kInvalidDrive);
    return kFatal;
  }
  const uint64_t unit = uint64_t{space.bytes_per_sector} * space.sectors_per_cluster;
  Progress progress(drive);
  chkdsk::WalkOptions options;
  options.allocation_unit = unit ? unit : 4096;
  options.threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  options.stop = &stop_requested;
  options.progress = [&](uint64_t entries) { progress.update(entries); };
  chkdsk::TreeCounts counts;
  if (!chkdsk::walkTree(root, options, counts)) {
    say(dos::msg::kInvalidDrive);
    return kFatal;
  }
  progress.clear();
  if (counts.stopped) {
    say("^C");
    return kInterrupted;
  }

  bool fixable = false;
  for (const chkdsk::Finding& f : counts.findings) {
    fixable = fixable || f.fault == chkdsk::Fault::kBadAttributeRecord;
  }
  if (fixable && !request.fix) {
    say("Errors found, F parameter not specified");
    say("Corrections will not be written to disk");
    std::cout << "\r\n";
  }
  for (const chkdsk::Finding& f : counts.findings) {
    say(dosPath(system, root, f.relative));
    std::string text = faultText(f.fault);
    if (f.fault == chkdsk::Fault::kBadAttributeRecord && request.fix) {
      const int err = chkdsk::removeAttributeRecord(root + "/" + f.relative);
      text += err == 0 ? ", removed" : std::string(", not removed: ") + std::strerror(err);
    }
    say(text);
  }

  const std::string label = dos::volumeLabel(root);
  std::cout << "\r\n";
  if (!label.empty()) {
    say("Volume " + label);
    std::cout << "\r\n";
  }
  say(number(space.total_bytes) + " bytes total disk space");
  if (counts.hidden_files > 0) {
    say(number(counts.hidden_bytes) + " bytes in " + std::to_string(counts.hidden_files) +
        " hidden files");
  }
  say(number(counts.directory_bytes) + " bytes in " + std::to_string(counts.directories) +
      " directories");
  say(number(counts.user_bytes) + " bytes in " + std::to_string(counts.user_files) + " user files");
  say(number(space.free_bytes) + " bytes available on disk");
  std::cout << "\r\n";
  say(number(unit) + " bytes in each allocation unit");
  say(number(space.total_clusters) + " total allocation units on disk");
  say(number(space.free_clusters) + " available allocation units on disk");
  std::cout << "\r\n";
  uint64_t total = 0, available = 0;
  memory(total, available);
  say(number(total) + " bytes total memory");
  say(number(available) + " bytes free");
  return counts.findings.empty() || request.fix ? kDone : kFaultsFound;
}

}  // namespace

int main(int argc, char** argv) {
  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  Request request;
  std::string complaint;
  if (!parseArguments(argc, argv, request, complaint)) {
    say(complaint);
    return kFatal;
  }
  if (request.drive == 0) request.drive = system.currentDrive();
  if (!system.drives().isMapped(request.drive)) {
    say(dos::msg::kInvalidDrive);
    return kFatal;
  }
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  const int result = report(system, request);
  std::cout << std::flush;
  return result;
}
