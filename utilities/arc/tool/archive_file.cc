#include "archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslib/atomic_file.h"
#include "doslib/wildcard.h"
#include "joined_archive.h"
#include "messages.h"

namespace arc::tool {

ArchiveFile::~ArchiveFile() {
  if (fd_ >= 0) close(fd_);
}

bool ArchiveFile::openBytes(std::string& error) {
  fd_ = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  source_ = std::make_unique<util::FileArchive>(fd_, static_cast<uint64_t>(info.st_size));
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

OpenResult openArchive(const dos::System& system, const std::string& dos_name, bool find_joined,
                       ArchiveFile& archive, std::string& error) {
  archive.dos_name = dos::withDefaultExtension(dos_name, ".ARC");
  dos::ResolvedPath resolved;
  if (system.resolve(archive.dos_name, resolved) != 0 || !resolved.exists) {
    archive.host_path = resolved.host_path;
    return OpenResult::kNotFound;
  }
  archive.host_path = resolved.host_path;
  archive.dos_name = resolved.dos_path;
  archive.exists = true;
  if (!archive.openBytes(error)) return OpenResult::kReadError;
  archive.index = arc::scanArchive(archive.source());
  if (archive.index.problem == arc::ArchiveProblem::kNotArc && find_joined) {
    if (auto start = joinedArchiveStart(archive.source())) {
      archive.index = arc::scanArchive(archive.source(), *start);
    }
  }
  if (archive.index.problem == arc::ArchiveProblem::kNotArc) return OpenResult::kNotArc;
  if (archive.index.problem != arc::ArchiveProblem::kNone) return OpenResult::kDamaged;
  return OpenResult::kOpened;
}

std::string openMessage(OpenResult result, const ArchiveFile& archive, const std::string& error) {
  switch (result) {
    case OpenResult::kNotFound:
      return std::string(text::kArchiveNotFound) + archive.dos_name;
    case OpenResult::kNotArc:
      return archive.dos_name + std::string(text::kNotArc);
    case OpenResult::kDamaged:
      return archive.dos_name + std::string(text::kDamaged) + arc::describeProblem(archive.index);
    case OpenResult::kReadError:
      return "Cannot read " + archive.dos_name + ": " + error;
    case OpenResult::kOpened:
      break;
  }
  return "";
}

}  // namespace arc::tool
