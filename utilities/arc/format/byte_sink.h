// Where a decoder puts its output. The common layer for every method: it buffers, counts the
// bytes, keeps the CRC-16 and refuses anything past the length the header promises, so that a
// damaged entry can never make a decoder run on (or fill the disk) beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace arc {

class ByteSink {
 public:
  // Receives the decoded data in chunks; returns false to stop (a write error).
  using Writer = std::function<bool(const uint8_t* data, size_t size)>;

  // `limit`: the original size from the header. `writer` may be empty (testing only).
  ByteSink(uint64_t limit, Writer writer);
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  void put(uint8_t byte) {
    if (fill_ == kBufferSize) drain();
    if (stopped_) return;
    buffer_[fill_++] = byte;
  }
  // True once the output passed the limit or the writer refused: decoders stop early then.
  bool stopped() const { return stopped_; }

  // Hands on what is still buffered; call once decoding ends.
  void finish();

  uint64_t count() const { return count_ + fill_; }
  // True once the output holds all the bytes the header promises.
  bool full() const { return count() >= limit_; }
  uint16_t crc() const { return crc_; }
  bool overflowed() const { return overflowed_; }
  bool writeFailed() const { return write_failed_; }

 private:
  static constexpr size_t kBufferSize = 1 << 16;
  void drain();

  uint64_t limit_;
  Writer writer_;
  uint8_t buffer_[kBufferSize];
  size_t fill_ = 0;
  uint64_t count_ = 0;
  uint16_t crc_ = 0;
  bool stopped_ = false;
  bool overflowed_ = false;
  bool write_failed_ = false;
};

}  // namespace arc
