// Writes a whole ZIP archive: new entries compressed from host files (several at once, on
// several cores) and entries kept from an old archive copied as they are, still compressed.
//
// Why not libzip for writing: libzip 1.7 compresses one entry after another in zip_close and
// cannot take data that is already compressed, so it cannot use more than one core. Reading,
// testing and extracting go through libzip; each archive written here is checked with libzip
// before it replaces the old one.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zipkit {

// One entry of the archive to be written, in archive order.
struct PlannedEntry {
  std::string name;            // the name to store, '/' separated, UTF-8
  std::string host_path;       // a new entry: the file to read; empty for a kept entry
  zip_uint64_t old_index = 0;  // a kept entry: its index in the old archive
  uint16_t old_flags = 0;      // a kept entry: its flag bits (the deflate level is kept)
  bool kept() const { return host_path.empty(); }
};

struct WriteOptions {
  int level = 6;    // 0 stores everything; 1..9 are zlib's deflate levels
  int threads = 0;  // 0: as many as the machine has cores (at most 8)
};

// What became of a new entry, for the progress lines.
struct WrittenEntry {
  const PlannedEntry* planned = nullptr;
  uint64_t size = 0;
  uint64_t compressed_size = 0;
  uint16_t method = 0;
};

enum class WriteFailure { kNone, kReadFile, kDiskFull, kWrite, kOldArchive, kTooLarge };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  std::string error;  // what went wrong, naming the file concerned
  bool ok() const { return failure == WriteFailure::kNone; }
};

// Writes `entries` to `fd` (an empty file at offset 0). `old_archive` supplies kept entries.
// `progress` is called in archive order for each new entry once it is written.
WriteResult writeArchive(int fd, const std::vector<PlannedEntry>& entries, zip_t* old_archive,
                         const WriteOptions& options,
                         const std::function<void(const WrittenEntry&)>& progress);

// Opens a written archive with libzip's consistency checks; false with `error` set.
bool verifyArchive(const std::string& host_path, std::string& error);

}  // namespace zipkit
