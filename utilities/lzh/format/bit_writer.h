// Bits written highest first, the bit order of every LZH method (the reader is
// util::HighFirstBitReader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lzh {

// Appends bits to a byte string; flush() pads the last byte with zero bits.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  // Writes the low `n` bits (0..32) of `value`.
  void put(int n, uint32_t value) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (value & ((n == 32) ? 0xFFFFFFFFu : ((1u << n) - 1)));
    count_ += n;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<char>(acc_ >> count_));
    }
  }
  void flush() {
    if (count_ > 0) out_.push_back(static_cast<char>(acc_ << (8 - count_)));
    count_ = 0;
    acc_ = 0;
  }

 private:
  std::string& out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

}  // namespace lzh
