// Starting a program directly (fork and execve, never through /bin/sh) and waiting for it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "doslib/system.h"

namespace cmd {

struct LaunchResult {
  enum Outcome {
    kExited,         // ran and ended; exit_code holds its status
    kSignalled,      // killed by a signal; exit_code is 128 + the signal
    kDosExecutable,  // a genuine DOS program, and the DOS machine could not be found: nothing ran
    kAccessDenied,   // no run permission
    kNotStarted      // execve failed for another reason (errno in `error`)
  };
  Outcome outcome = kExited;
  int exit_code = 0;
  int signal = 0;
  int error = 0;
};

// What a file's first bytes say: a host program (ELF, or a script with "#!"), a DOS executable
// ("MZ"), or neither.
enum class ProgramFormat { kHost, kDosMz, kUnknown, kUnreadable };
ProgramFormat programFormat(const std::string& host_path);

struct LaunchRequest {
  std::string host_path;
  std::vector<std::string> args;  // after argv[0]
  std::map<std::string, std::string> env;
  bool dos_extension = false;  // named .COM or .EXE: must be a host program to run
  bool hand_back = false;      // one of ours: collect the current directories it hands back
  std::string dos_tail;        // the command tail as typed (CP437), for a genuine DOS program
};

// The DOS machine that runs genuine DOS programs: beside the folder of our DOS programs
// (`dos_programs_dir`/../tallyforge-machine).
std::string dosMachinePath(const std::string& dos_programs_dir);

// Runs the program and waits for its end (retrying waits cut short by signals). A genuine DOS
// executable (an MZ header, or a .COM that is neither ELF nor a script) runs in the DOS machine
// found beside the running program's folder. When
// `hand_back` is set, the final drive and directories the child hands back are applied to
// `system`. The child gets default Ctrl-C handling.
LaunchResult launchProgram(const LaunchRequest& request, dos::System& system);

}  // namespace cmd
