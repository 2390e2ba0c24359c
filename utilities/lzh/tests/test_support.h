// Helpers the LZH tests share: temporary folders, files, and running programs for real.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dos_drive.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace lzh::testing {

using tf::support::exists;
using tf::support::haveProgram;
using tf::support::readFile;
using tf::support::writeFile;
using RunOptions = tf::support::ProcessOptions;
using RunResult = tf::support::ProcessResult;
using TempDir = tf::support::TempFolder;

// The tests' short name for the shared process runner.
inline RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  return tf::support::runProcess(argv, options);
}

// Deterministic test data.
std::string textPayload(size_t size, uint32_t seed);
std::string randomPayload(size_t size, uint32_t seed);

// Folders of the build and the sources, from the test environment.
using tf::support::buildFolder;
using tf::support::sourceFolder;

}  // namespace lzh::testing
