// Where a decoder puts a member's data: the common layer for every method of every archiver. It
// buffers, counts the bytes, keeps the member's CRC and refuses anything past the length the
// header promises, so that a damaged member can never make a decoder run on (or fill the disk)
// beyond it. The caller compares count() and crc() with the header's once decoding ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utilities/common/byte_stream.h"

namespace util {

// Continues a CRC over `size` bytes (CRC-16/ARC for ARC and LZH, CRC-32 for ZIP).
using CrcStep = uint32_t (*)(uint32_t crc, const uint8_t* data, size_t size);

class BoundedOutput : public ByteSink {
 public:
  // `limit`: the original size from the header; `crc_step`: the member's CRC. `next` may be null
  // (testing: the data is only counted and checked).
  BoundedOutput(uint64_t limit, CrcStep crc_step, ByteSink* next);
  BoundedOutput(const BoundedOutput&) = delete;
  BoundedOutput& operator=(const BoundedOutput&) = delete;

  void put(uint8_t byte) {
    if (fill_ == room_) {
      putSlowly(byte);
      return;
    }
    buffer_[fill_++] = byte;
  }
  // Takes `n` bytes; false once the output has stopped.
  bool write(const uint8_t* data, size_t n) override;

  // True once a byte past the limit came or `next` refused: decoders stop then.
  bool stopped() const { return stopped_; }
  // True once the output holds all the bytes the header promises.
  bool full() const { return count() >= limit_; }
  // Either: a decoder has no more to do.
  bool done() const { return stopped_ || full(); }

  // Hands on what is still buffered; call once decoding ends.
  void finish() { drain(); }

  uint64_t count() const { return count_ + fill_; }
  uint64_t limit() const { return limit_; }
  uint32_t crc() const { return crc_; }
  bool overflowed() const { return overflowed_; }
  bool writeFailed() const { return write_failed_; }

 private:
  static constexpr size_t kBufferSize = 1 << 16;
  void putSlowly(uint8_t byte);
  void drain();
  void pass(const uint8_t* data, size_t n);
  void setRoom();

  uint64_t limit_;
  CrcStep crc_step_;
  ByteSink* next_;
  size_t fill_ = 0;
  size_t room_ = 0;  // put() may fill the buffer up to here before it has to look closer
  uint64_t count_ = 0;
  uint32_t crc_ = 0;
  bool stopped_ = false;
  bool overflowed_ = false;
  bool write_failed_ = false;
  uint8_t buffer_[kBufferSize];
};

}  // namespace util
