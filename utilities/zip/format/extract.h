// Extracting entries below a target folder, and testing them. Nothing is written outside the
// target folder: unsafe names are refused, links are neither followed nor made.
#pragma once

#include <string>
#include <vector>

#include "archive.h"

namespace zipkit {

enum class OverwriteAnswer { kYes, kNo, kAll, kRename };

// What the tool shows and asks while entries are extracted; the library itself prints nothing.
class ExtractEvents {
 public:
  virtual ~ExtractEvents() = default;
  virtual void starting(const ArchiveEntry& entry, const std::string& relative) = 0;
  virtual void refused(const ArchiveEntry& entry, const std::string& reason) = 0;
  virtual void failed(const ArchiveEntry& entry, const std::string& error) = 0;
  // The name was changed to be made on the host (a leading '/' stripped, ...): `note` says how.
  virtual void noted(const ArchiveEntry& entry, const std::string& note) = 0;
  // `relative` exists already. kRename fills `new_name` (relative to the target folder).
  virtual OverwriteAnswer askOverwrite(const std::string& relative, std::string& new_name) = 0;
};

struct ExtractOptions {
  bool keep_paths = false;  // without: every file goes straight into the target folder
  bool overwrite = false;   // without: ask for each file that exists
};

struct ExtractSummary {
  int extracted = 0;
  int skipped = 0;         // the user kept an existing file
  int refused = 0;         // unsafe names, links, encrypted entries, windows past the ceiling
  int damaged = 0;         // CRC or format errors (the partial file is removed)
  int failed = 0;          // could not be written
  bool disk_full = false;  // stopped: nothing more can be written
};

// Extracts the entries of `archive` whose positions are in `chosen` into `target_dir`.
ExtractSummary extractEntries(const Archive& archive, const std::vector<size_t>& chosen,
                              const std::string& target_dir, const ExtractOptions& options,
                              ExtractEvents& events);

// Reads entry `position` to its end and checks its CRC; "" when it is sound, else the reason.
std::string testEntry(const Archive& archive, size_t position);

}  // namespace zipkit
