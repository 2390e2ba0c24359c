// Unpacking members to the host: extract (with or without paths), test, print. Shared by
// LHARC.EXE and the self-extracting stub. Messages go to the streams given.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "utilities/lzh/format/archive.h"

namespace lzh::tool {

enum class ExtractMode { kFlat, kWithPaths, kTest, kPrint };

struct ExtractOptions {
  ExtractMode mode = ExtractMode::kWithPaths;
  bool overwrite = false;  // replace existing files without asking
  bool quiet = false;      // no line per member
  // Asked when a file exists and `overwrite` is off; true replaces it.
  std::function<bool(const std::string& shown_name)> confirm_overwrite;
};

struct ExtractTotals {
  int done = 0;     // extracted, tested or printed
  int skipped = 0;  // existing files kept, folders in flat mode
  int failed = 0;   // CRC errors, damaged data, unknown methods, refused names, write errors
};

// Unpacks `members` of the archive open as `archive_fd` below the host folder `target_dir`
// (unused for test and print), each streamed from the archive to its file. Progress and
// problems go to `messages`, printed data to `out`.
ExtractTotals extractMembers(int archive_fd, const std::vector<lzh::Header>& members,
                             const std::string& target_dir, const ExtractOptions& options,
                             std::FILE* messages, std::FILE* out);

// Asks "... Overwrite (Y/N)? ": one key at a terminal, as the DOS program took it, a line from a
// pipe. True for an answer starting with Y.
bool askOverwrite(const std::string& shown_name);

}  // namespace lzh::tool
