#include "utilities/common/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace util {

ByteReader::ByteReader(const ArchiveSource& archive, uint64_t offset, uint64_t length) {
  if (const uint8_t* memory = archive.direct()) {
    const uint64_t size = archive.size();
    const uint64_t start = std::min(offset, size);
    next_ = memory + start;
    end_ = memory + start + std::min(length, size - start);
    return;
  }
  range_.emplace(archive, offset, length);
  source_ = &*range_;
}

bool ByteReader::refill() {
  if (source_ == nullptr) return false;
  if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kBlock);
  const size_t got = source_->read(buffer_.get(), kBlock);
  next_ = buffer_.get();
  end_ = next_ + got;
  return got > 0;
}

size_t ByteReader::take(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (next_ == end_ && !refill()) break;
    const size_t count = std::min<size_t>(n - done, static_cast<size_t>(end_ - next_));
    std::memcpy(out + done, next_, count);
    next_ += count;
    done += count;
  }
  return done;
}

}  // namespace util
