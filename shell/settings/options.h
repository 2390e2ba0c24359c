// The program's own command line: --help and --version answer without a terminal; anything else
// is refused with the usage, as Linux programs do.
#pragma once

#include <string>
#include <vector>

namespace tf::settings {

enum class Request { kRun, kHelp, kVersion, kRefuse };

struct CommandLine {
  Request request = Request::kRun;
  std::string refused;  // the argument refused, for kRefuse
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// "tallyforge 1.0.0" and the line after it.
std::string versionText();
// The whole --help text; `config_path` is where this user's config file is looked for ("" when
// there is no home folder to hold one).
std::string helpText(const std::string& config_path);
// The one line a refusal starts with, then the usage.
std::string usageLine();

}  // namespace tf::settings
