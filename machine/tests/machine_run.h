// Runs a fixture program in the machine (the real program, as COMMAND.COM starts it) with C:
// mapped to a test folder.
#pragma once

#include <map>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace machine::testing {

// The host path of a fixture program built from tests/programs.
std::string fixture(const std::string& name);

struct DosRun {
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `program` (a host path) with the DOS command tail `tail` in `folder`, which is C:\.
DosRun runInMachine(const std::string& program, const std::string& tail,
                    const tf::support::TempFolder& folder, const std::string& input = "",
                    std::map<std::string, std::string> env = {});

// Runs the DOS command `line` in DOSBox (headless) with `folder` as C:, its standard output
// redirected to a file: that file's bytes (CP437), or "" when DOSBox left none.
std::string dosboxOutput(const std::string& line, const tf::support::TempFolder& folder);

}  // namespace machine::testing
