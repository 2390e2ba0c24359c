// Helpers the LZH tests share: temporary folders, files, and running programs for real.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "test_process.h"

namespace lzh_test {

using utiltest::exists;
using utiltest::haveProgram;
using utiltest::readFile;
using utiltest::run;
using utiltest::RunOptions;
using utiltest::RunResult;
using utiltest::TempDir;
using utiltest::writeFile;

// Deterministic test data.
std::string textPayload(size_t size, uint32_t seed);
std::string randomPayload(size_t size, uint32_t seed);

// Folders of the build and the sources, from the test environment.
std::string buildDir();
std::string sourceDir();

}  // namespace lzh_test
