// An ARC file read from disk, with its chain of entries.
#pragma once

#include <memory>
#include <string>

#include "doslib/system.h"
#include "utilities/arc/format/archive.h"

namespace arc::tool {

// The archive stays open and is read a block at a time: only its index is held in memory.
struct ArchiveFile {
  std::string dos_name;  // as the user named it, with the default extension
  std::string host_path;
  arc::ArchiveIndex index;
  bool exists = false;

  ArchiveFile() = default;
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Opens `host_path` for reading. False with `error` filled in.
  bool openBytes(std::string& error);
  // The archive's bytes; only after openBytes() succeeded.
  const util::ArchiveSource& source() const { return *source_; }

 private:
  int fd_ = -1;
  std::unique_ptr<util::FileArchive> source_;
};

enum class OpenResult { kOpened, kNotFound, kNotArc, kDamaged, kReadError };

// Resolves `dos_name` (the .ARC extension added when it has none) and reads the archive. With
// `find_joined`, an archive joined after a program (a self-extractor) is found too. kNotFound
// leaves `exists` false and the host path filled in when the folder exists.
OpenResult openArchive(const dos::System& system, const std::string& dos_name, bool find_joined,
                       ArchiveFile& archive, std::string& error);

// The message for a failed open, "Archive not found: X.ARC" and the like.
std::string openMessage(OpenResult result, const ArchiveFile& archive, const std::string& error);

}  // namespace arc::tool
