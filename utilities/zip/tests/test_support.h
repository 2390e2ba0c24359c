// Helpers for the ZIP tests: temporary folders, files, crafted archives and child processes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dos_drive.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace zipkit::testing {

using tf::support::exists;
using tf::support::readFile;
using tf::support::writeFile;
using RunOptions = tf::support::ProcessOptions;
using RunResult = tf::support::ProcessResult;
using TempDir = tf::support::TempFolder;

// The tests' short name for the shared process runner.
inline RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  return tf::support::runProcess(argv, options);
}

// Every path below `dir` (files, folders and links), relative, sorted.
std::vector<std::string> listTree(const std::string& dir);

// Deterministic test data.
std::string textData(size_t size, unsigned seed = 1);
std::string randomData(size_t size, unsigned seed = 1);

// One entry of a hand-made archive (stored, so its bytes are easy to corrupt, unless `method`
// says how `packed` holds `data`).
struct RawEntry {
  std::string name;
  std::string data;
  uint16_t made_by = 20;  // 3 << 8 | 20 for a Unix archiver
  uint32_t external_attributes = 0x20;
  uint16_t method = 0;
  uint16_t flags = 0;
  std::string packed{};
  uint64_t declared_size = 0;  // the size the directory names, when not the data's (hostile)
};
std::string craftArchive(const std::vector<RawEntry>& entries);

// `data` packed by liblzma: as XZ (preset 6, CRC-64), and in ZIP's LZMA form (a version, the
// properties' size and the properties, then the data, with the end marker: flag bit 1).
std::string xzPacked(const std::string& data);
std::string lzmaPacked(const std::string& data);

// The built DOS program NAME.EXT in the build tree's dos/ folder.
using tf::support::dosProgram;
// Whether a peer program is on the PATH.
inline bool havePeer(const std::string& name) { return tf::support::haveProgram(name); }

}  // namespace zipkit::testing
