// FORMAT.COM run as a real process with its home and data folders in temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dos_drive.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace format::testing {

inline std::string formatCom() { return tf::support::dosProgram("FORMAT.COM"); }

class FormatTest : public ::testing::Test {
 protected:
  // FORMAT with HOME and XDG_DATA_HOME in `home` unless `env` says otherwise.
  tf::support::ProcessResult format(const std::string& drives, const std::vector<std::string>& args,
                                    const std::string& input,
                                    const std::map<std::string, std::string>& env = {}) {
    tf::support::ProcessOptions options;
    options.env = {
        {"TALLYFORGE_DRIVES", drives}, {"HOME", home.path()}, {"XDG_DATA_HOME", home / "data"}};
    for (const auto& [name, value] : env) options.env[name] = value;
    options.input = input;
    options.cwd = home.path();
    std::vector<std::string> argv = {formatCom()};
    argv.insert(argv.end(), args.begin(), args.end());
    return tf::support::runProcess(argv, options);
  }
  tf::support::TempFolder home{"format-home"};
  tf::support::TempFolder floppy{"format-a"};
};

}  // namespace format::testing
