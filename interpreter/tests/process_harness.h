// Runs the built COMMAND.COM as a real process over a temporary folder mapped as C:, feeding its
// standard input and collecting its output.
#pragma once

#include <signal.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dos_drive.h"

namespace cmd::testing {

// The temporary drives and the working directory guard are the shared test support's.
using tf::support::KeepWorkingDirectory;
using TempFolder = tf::support::DosDrive;

// A shell script file with the run permission that prints `text` (and its arguments).
std::string script(const std::string& text);

struct Outcome {
  std::string output;  // standard output and error together
  int exit_code = -1;
  int signal = 0;
};

struct Run {
  std::vector<std::string> args;           // after argv[0]: {"/C", "DIR"}
  std::string input;                       // fed to standard input, then closed
  std::map<std::string, std::string> env;  // added to a minimal environment
  std::string cwd;
  // When set, called with each new piece of output; returning true sends SIGINT to the child
  // (once) and then writes `after_interrupt` to its input.
  std::function<bool(const std::string& output_so_far)> interrupt_when;
  std::string after_interrupt;
  uint64_t file_size_limit = 0;  // as tf::support::ProcessOptions: a runaway writer stops
  unsigned process_limit = 0;    // as tf::support::ProcessOptions: a runaway nest stops
};

// The path of the built COMMAND.COM.
std::string commandCom();

Outcome runProgram(const std::string& program, const Run& run);

// COMMAND.COM /C `line` on `drive`'s drive map (C: it), the current directory C:'s root.
Outcome runLine(const TempFolder& drive, const std::string& line, const std::string& input = "",
                std::map<std::string, std::string> env = {});

// The output with CR LF turned into LF, for readable comparisons.
std::string lf(const std::string& text);

}  // namespace cmd::testing
