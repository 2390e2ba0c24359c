// Reading a stream a byte at a time, or in the pieces at hand, through a buffer: what every
// decoder takes its packed bytes from. The bytes are read in place when they are in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "utilities/common/archive_source.h"
#include "utilities/common/byte_stream.h"

namespace util {

class ByteReader {
 public:
  // Bytes in memory, read in place.
  explicit ByteReader(ByteView data) : next_(data.data()), end_(data.data() + data.size()) {}
  // A stream, pulled a block at a time.
  explicit ByteReader(ByteSource& source) : source_(&source) {}
  // The `length` bytes from `offset` of an archive: in place when it is in memory.
  ByteReader(const ArchiveSource& archive, uint64_t offset, uint64_t length);
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The next byte, or -1 at the end.
  int next() {
    if (next_ == end_ && !refill()) return -1;
    return *next_++;
  }
  // Copies up to `n` bytes; returns how many (fewer only at the end).
  size_t take(uint8_t* out, size_t n);
  // The bytes at hand (refilled when none are left); `size` 0 at the end.
  const uint8_t* peekChunk(size_t& size) {
    if (next_ == end_) refill();
    size = static_cast<size_t>(end_ - next_);
    return next_;
  }
  // Passes over `n` of the bytes peekChunk() showed.
  void consume(size_t n) { next_ += n; }
  // True when the bytes ran out early because they could not be read.
  bool readFailed() const { return source_ != nullptr && source_->failed(); }

 private:
  static constexpr size_t kBlock = 1 << 16;
  bool refill();

  std::optional<RangeSource> range_;  // the archive's range when it is read from a file
  ByteSource* source_ = nullptr;
  std::unique_ptr<uint8_t[]> buffer_;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
};

}  // namespace util
