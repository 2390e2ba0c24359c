// Reading every folder below a host folder, several at once, for the names that match a DOS
// pattern. It stays on the start folder's own mount: another file system or a bind mount below
// it is not the drive's, and is not entered (pseudo file systems, pseudo_fs.h, not even as the
// start). Symbolic links are never followed, a folder reached twice is read once, and a folder
// that cannot be read is noted and passed over.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "utilities/common/pseudo_fs.h"

namespace search {

struct Found {
  std::string folder;      // host path below the start folder, '/'-separated, "" for the start
  std::string name;        // host name
  std::string dos_folder;  // the folder in DOS names, '\'-separated, "" for the start
  std::string dos_name;    // its DOS name
};

struct Skipped {
  std::string folder;      // as in Found
  std::string dos_folder;  // as in Found
  int error = 0;           // errno
};

struct WalkResult {
  std::vector<Found> found;      // in no particular order
  std::vector<Skipped> skipped;  // in no particular order
};

struct WalkProgress {
  std::atomic<uint64_t> folders{0};
  std::atomic<uint64_t> found{0};
};

// Walks `start` (an absolute host folder) with `threads` readers. A name matches when its DOS
// name (doslib/dos_name.h) matches `pattern` (wildcards, any case); folders themselves are not
// matches. `progress`
// is updated as the walk goes; `sample_folder`, when set, is called now and then from a reader
// with the folder it is reading (for a progress line).
WalkResult walkTree(const std::string& start, const std::string& pattern, int threads,
                    const util::PseudoMounts& pseudo, WalkProgress& progress,
                    const std::function<void(const std::string&)>& sample_folder = {});

// The readers to use: the processors this process may run on, at most 16.
int defaultThreads();

}  // namespace search
