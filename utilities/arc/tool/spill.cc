#include "spill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "doslib/write_all.h"

namespace arc::tool {

Spill::~Spill() {
  if (fd_ >= 0) close(fd_);
}

bool Spill::moveToFile() {
  fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {  // a file system without unnamed files: a named one, unlinked at once
    std::string name = folder_ + "/PKPAK$XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) unlink(name.c_str());
  }
  if (fd_ < 0 || !dos::writeAll(fd_, memory_.data(), memory_.size())) {
    error_ = std::strerror(errno);
    return false;
  }
  util::Bytes().swap(memory_);
  return true;
}

bool Spill::write(const uint8_t* data, size_t size) {
  if (!error_.empty()) return false;
  size_ += size;
  if (fd_ < 0 && memory_.size() + size <= kInMemory) {
    memory_.insert(memory_.end(), data, data + size);
    return true;
  }
  if (fd_ < 0 && !moveToFile()) return false;
  if (!dos::writeAll(fd_, data, size)) error_ = std::strerror(errno);
  return error_.empty();
}

bool Spill::forEachBlock(const std::function<void(const uint8_t*, size_t)>& take) const {
  if (fd_ < 0) {
    take(memory_.data(), memory_.size());
    return true;
  }
  util::Bytes block(1 << 16);
  for (uint64_t pos = 0; pos < size_;) {
    const ssize_t got = pread(fd_, block.data(), block.size(), static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    take(block.data(), static_cast<size_t>(got));
    pos += static_cast<uint64_t>(got);
  }
  return true;
}

bool Spill::copyRange(dos::AtomicFile& out, uint64_t offset, uint64_t length,
                      std::string& error) const {
  if (fd_ < 0) return out.write(memory_.data() + offset, static_cast<size_t>(length), error);
  util::Bytes block(1 << 16);
  for (uint64_t pos = offset; pos < offset + length;) {
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(block.size(), offset + length - pos));
    const ssize_t got = pread(fd_, block.data(), want, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = std::string("cannot read a temporary file: ") + std::strerror(errno);
      return false;
    }
    if (!out.write(block.data(), static_cast<size_t>(got), error)) return false;
    pos += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace arc::tool
