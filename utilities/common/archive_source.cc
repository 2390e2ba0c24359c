#include "utilities/common/archive_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace util {

size_t MemoryArchive::read(uint64_t pos, uint8_t* out, size_t n) const {
  if (pos >= data_.size()) return 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(n, data_.size() - pos));
  std::memcpy(out, data_.data() + pos, count);
  return count;
}

size_t FileArchive::read(uint64_t pos, uint8_t* out, size_t n) const {
  size_t done = 0;
  while (done < n && pos + done < size_) {
    const ssize_t got = pread(fd_, out + done, std::min<uint64_t>(n - done, size_ - pos - done),
                              static_cast<off_t>(pos + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // an error, or the file shrank under us
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t RangeSource::read(uint8_t* out, size_t n) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(n, left_));
  if (want == 0) return 0;
  const size_t got = archive_.read(pos_, out, want);
  pos_ += got;
  left_ -= got;
  if (got < want) {
    failed_ = archive_.failed();  // else the range only runs past the archive's end
    left_ = 0;
  }
  return got;
}

}  // namespace util
