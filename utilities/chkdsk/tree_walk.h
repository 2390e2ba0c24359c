// The walk CHKDSK makes over a drive's folder tree: the counts of its report and the faults the
// DOS world can see. It stays on the drive's own mount (another file system or a bind mount
// inside is counted as a folder, never entered), never follows a link, and can be stopped from
// a signal handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chkdsk {

enum class Fault {
  kUnreadableFolder,    // a folder that cannot be opened or read: not counted below it
  kBrokenLink,          // a symbolic link to nothing
  kBadAttributeRecord,  // user.DOSATTRIB that holds no attribute number
};

struct Finding {
  Fault fault;
  std::string relative;  // host path below the drive's folder
};

struct TreeCounts {
  uint64_t hidden_files = 0, hidden_bytes = 0;
  uint64_t directories = 0, directory_bytes = 0;
  uint64_t user_files = 0, user_bytes = 0;
  uint64_t entries = 0;           // everything looked at, for progress
  std::vector<Finding> findings;  // sorted by path
  bool stopped = false;           // the stop flag was raised before the end
};

struct WalkOptions {
  uint64_t allocation_unit = 4096;  // sizes are counted in whole units, as DOS counted clusters
  unsigned threads = 1;             // folders are read on this many threads
  const std::atomic<bool>* stop = nullptr;
  // Called now and then (from one thread at a time) with the entries looked at so far.
  std::function<void(uint64_t entries)> progress;
};

// Walks the tree below host folder `root`. False (and nothing counted) when `root` itself
// cannot be opened as a folder.
bool walkTree(const std::string& root, const WalkOptions& options, TreeCounts& out);

// True for the file systems that hold no files of the user's (/proc, /sys, ...).
bool isPseudoFileSystem(const std::string& folder);

// The record of hidden/system/archive bits, user.DOSATTRIB: well formed when it starts with a
// hexadecimal number ("0x22", what other DOS-on-Unix programs write, perhaps with more after a
// NUL). Repairing removes a malformed record (the entry then reads as having none). 0 or errno.
bool attributeRecordIsWellFormed(const char* value, size_t length);
int removeAttributeRecord(const std::string& path);

}  // namespace chkdsk
