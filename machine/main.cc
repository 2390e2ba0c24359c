// The DOS machine program: runs one genuine DOS program (.COM or MZ .EXE) in the terminal, on
// the drives handed over by COMMAND.COM, and ends with its exit code.
//
//   tallyforge-machine PROGRAM [TAIL]
//
// PROGRAM is the host path of the program; TAIL its DOS command tail as typed (" /X FILE").
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"
#include "doslib/write_all.h"
#include "machine/host_side.h"
#include "machine/machine.h"
#include "sound/host_speaker.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void onSignal(int) { machine::Machine::onInterruptSignal(); }

// The folder of our DOS programs (the Z: drive): dos/ beside this program.
std::string dosProgramsFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "dos";
  return (self.parent_path() / "dos").string();
}

// What COMMAND.COM says when a program cannot be loaded.
std::string loadError(int error) {
  if (error == dos::kInsufficientMemory) return "Program too big to fit in memory";
  if (error == 11) return "Error in EXE file";
  return std::string(dos::errorText(error));
}

void say(const std::string& text) { dos::writeAll(STDERR_FILENO, dos::cp437ToUtf8(text) + "\r\n"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    say("usage: tallyforge-machine PROGRAM [TAIL]");
    return 2;
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  // Ctrl-C must reach us even when whoever started us blocked it.
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::string dos_programs = dosProgramsFolder();
  dos::System system = dos::System::fromEnvironment(dos_programs);
  std::string host_path = fs::absolute(argv[1]).string();
  std::string dos_path = system.hostToDos(host_path);
  if (dos_path.empty()) dos_path = dos::utf8ToCp437(host_path);
  std::string tail = argc > 2 ? dos::utf8ToCp437(argv[2]) : "";

  int exit_code;
  {
    machine::Console console(STDIN_FILENO, STDOUT_FILENO);
    machine::HostPrograms host(system, environ);
    // The console speaker or the sound card, as the shell plays its tones; TALLYFORGE_SOUND=off
    // silences them.
    std::unique_ptr<sound::QueuedSpeaker> speaker = sound::makeHostSpeaker();
    machine::Machine m(system, console, host, *speaker);
    int error = m.load(host_path, dos::upperCase(dos_path), tail,
                       machine::dosEnvironment(environ, system, dos_programs));
    if (error != 0) {
      say(loadError(error));
      system.handBack();
      return 1;
    }
    timespec started, ended;
    clock_gettime(CLOCK_MONOTONIC, &started);
    machine::RunResult r = m.run();
    clock_gettime(CLOCK_MONOTONIC, &ended);
    // For the benchmarks: how much the processor did, and how fast.
    if (std::getenv("TALLYFORGE_MACHINE_STATS")) {
      double seconds =
          double(ended.tv_sec - started.tv_sec) + (ended.tv_nsec - started.tv_nsec) / 1e9;
      char line[128];
      std::snprintf(line, sizeof line, "%llu instructions in %.3f s: %.1f million a second",
                    static_cast<unsigned long long>(r.instructions), seconds,
                    double(r.instructions) / seconds / 1e6);
      say(line);
      const machine::Video& video = m.video();
      std::snprintf(
          line, sizeof line,
          "screen: %llu frames sent, %llu cells changed, %llu bytes, %.1f bytes a cell",
          static_cast<unsigned long long>(video.frames()),
          static_cast<unsigned long long>(video.cellsChanged()),
          static_cast<unsigned long long>(video.bytesSent()),
          video.cellsChanged() ? double(video.bytesSent()) / double(video.cellsChanged()) : 0.0);
      say(line);
    }
    console.flush();
    console.restoreTerminal();
    speaker->waitUntilIdle();  // the last piece of a tone the program ended with
    if (!r.message.empty()) say(r.message);
    exit_code = r.exit_code;
  }
  system.handBack();
  return exit_code;
}
