// Runs a program as a real child process: arguments, environment, working folder, what it
// reads, what it writes and how it ended.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tf::support {

struct ProcessOptions {
  std::string cwd;                         // empty: the test's own
  std::map<std::string, std::string> env;  // set in the child (over the base below)
  // When true the child gets only PATH=/usr/bin:/bin, LANG=C.UTF-8, TZ=UTC and `env`; else the
  // test's own environment and `env`.
  bool clean_env = false;
  std::string input;  // fed to stdin, which is then closed
  // RLIMIT_FSIZE for the child when not 0 (a full disk as write() sees it; SIGXFSZ ignored).
  uint64_t file_size_limit = 0;
  // When not 0, at most this many more processes at once for the child and all it starts
  // (RLIMIT_NPROC), so that a runaway cannot fill the machine's process table. Root is not held
  // by that limit, so as root the child runs as an otherwise unused user id: what it must read,
  // run or write has to be open to others.
  unsigned process_limit = 0;
  bool separate_stderr = false;  // when false, stderr goes into `output` with stdout
  // When set, called with the output so far after each new piece; the first time it returns
  // true the child gets SIGINT, then `after_interrupt` on stdin, which is then closed (stdin
  // stays open until then).
  std::function<bool(const std::string& output_so_far)> interrupt_when;
  std::string after_interrupt;
};

struct ProcessResult {
  int status = -1;     // the exit status, or 128 + the signal that ended it
  int exit_code = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;      // the signal that ended it, or 0
  std::string output;  // stdout (and stderr, unless separate_stderr)
  std::string errors;  // stderr when separate_stderr
};

// Runs `argv` (argv[0] a path, or a name looked up on PATH) and waits for its end. Throws when
// the child cannot be made; a program that cannot be run ends with status 127.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Starts `argv` with stdin and stdout/stderr on /dev/null and returns its pid at once
// (`input`, `interrupt_when` and `separate_stderr` are not used).
pid_t startProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
// Waits for a started process: its exit status, or 128 + the signal that ended it.
int waitProcess(pid_t pid);

// True when a host program is on the PATH.
bool haveProgram(const std::string& name);

// The build's folder of DOS programs (TF_BUILD_DIR/dos, from the test environment).
std::string dosProgramsFolder();

}  // namespace tf::support
