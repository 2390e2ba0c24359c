// Making the new archive from the old one and the files found: add, update, freshen, delete.
// The new archive is written beside the old one and replaces it only when it is complete and
// libzip has checked it; until then the old archive and every original file are untouched.
#pragma once

#include <string>
#include <vector>

#include "pkzip_files.h"
#include "utilities/zip/format/archive.h"

namespace zipkit::tool {

enum class UpdateMode { kAdd, kUpdate, kFreshen };

struct UpdateRequest {
  std::string archive_host_path;
  std::string archive_shown;             // the archive's DOS name for messages
  const Archive* old_archive = nullptr;  // null when the archive is new
  UpdateMode mode = UpdateMode::kAdd;
  int level = 6;
  bool move = false;  // delete each file put in, after the archive is in place
};

// Adds `files` as the mode says; prints a line per file. Returns the exit status.
int updateArchive(const UpdateRequest& request, const std::vector<FoundFile>& files);

// Deletes the entries at `positions` from the old archive. Returns the exit status.
int deleteEntries(const UpdateRequest& request, const std::vector<size_t>& positions);

}  // namespace zipkit::tool
