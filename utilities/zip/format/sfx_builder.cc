#include "sfx_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "doslib/write_all.h"
#include "records.h"
#include "utilities/common/little_endian.h"

namespace zipkit {
namespace {

bool writeAll(int fd, std::string_view data, std::string& error) {
  if (dos::writeAll(fd, data)) return true;
  error = errno == ENOSPC || errno == EFBIG ? "disk full" : std::strerror(errno);
  return false;
}

// Copies `length` bytes of `path` from `offset` (all of it when length is -1) to `fd`.
bool copyFile(int fd, const std::string& path, uint64_t offset, int64_t length,
              std::string& error) {
  int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string buffer(1 << 16, '\0');
  bool ok = true;
  uint64_t left = length < 0 ? UINT64_MAX : static_cast<uint64_t>(length);
  while (ok && left > 0) {
    ssize_t n = pread(in, buffer.data(), std::min<uint64_t>(buffer.size(), left),
                      static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    ok = writeAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)), error);
    offset += static_cast<uint64_t>(n);
    left -= static_cast<uint64_t>(n);
  }
  close(in);
  return ok;
}

void set32(std::string& data, size_t at, uint64_t value) {
  std::string bytes;
  util::appendLe32(bytes, static_cast<uint32_t>(value));
  data.replace(at, 4, bytes);
}

}  // namespace

bool writeSelfExtractor(int fd, const std::string& stub_path, const std::string& archive_path,
                        std::string& error) {
  Directory directory;
  if (!readDirectory(archive_path, directory, error)) return false;
  if (directory.zip64) {
    error = "ZIP64 archives are not supported";  // only the 32-bit offsets are moved here
    return false;
  }
  off_t stub_length = 0;
  int stub = open(stub_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (stub < 0 || (stub_length = lseek(stub, 0, SEEK_END)) <= 0) {
    error = "cannot read the self-extractor stub " + stub_path;
    if (stub >= 0) close(stub);
    return false;
  }
  close(stub);
  // Where the archive's own counting starts, once the stub is in front of it.
  int64_t shift = directory.prefix + stub_length;
  std::string tail;
  int in = open(archive_path.c_str(), O_RDONLY | O_CLOEXEC);
  off_t end = in < 0 ? -1 : lseek(in, 0, SEEK_END);
  if (end < 0) {
    error = std::strerror(errno);
    if (in >= 0) close(in);
    return false;
  }
  tail.resize(static_cast<size_t>(end - static_cast<off_t>(directory.directory_offset)));
  bool read_ok =
      pread(in, tail.data(), tail.size(), static_cast<off_t>(directory.directory_offset)) ==
      static_cast<ssize_t>(tail.size());
  close(in);
  if (!read_ok) {
    error = "cannot read the archive";
    return false;
  }
  for (size_t i = 0; i < directory.entries.size(); ++i) {
    uint64_t at = directory.record_offsets[i] - directory.directory_offset + 42;
    uint64_t moved = directory.entries[i].local_offset + static_cast<uint64_t>(shift);
    if (moved >= 0xffffffffu) {
      error = "the program would pass 4 GB";
      return false;
    }
    set32(tail, static_cast<size_t>(at), moved);
  }
  set32(tail, static_cast<size_t>(directory.end_offset - directory.directory_offset + 16),
        directory.directory_offset + static_cast<uint64_t>(stub_length));
  return copyFile(fd, stub_path, 0, -1, error) &&
         copyFile(fd, archive_path, 0, static_cast<int64_t>(directory.directory_offset), error) &&
         writeAll(fd, tail, error);
}

}  // namespace zipkit
