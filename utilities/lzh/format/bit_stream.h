// MSB-first bit input and output, the bit order of every LZH method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lzh {

// Reads bits from a buffer. Past its end it yields zero bits and remembers the overrun, so a
// truncated stream is told apart from a complete one without a check on every read.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) { refill(); }

  // The next `n` bits (1..25) without consuming them.
  uint32_t peek(int n) {
    if (count_ < n) refill();
    return static_cast<uint32_t>(buf_ >> (64 - n));
  }
  void skip(int n) {
    if (count_ < n) refill();
    buf_ <<= n;
    count_ -= n;
  }
  uint32_t get(int n) {
    if (n == 0) return 0;
    uint32_t v = peek(n);
    skip(n);
    return v;
  }
  // True once more bits were consumed than the buffer holds.
  bool overrun() const { return pos_ * 8 > size_ * 8 + static_cast<size_t>(count_); }

 private:
  void refill() {
    if (pos_ + 8 <= size_) {
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | data_[pos_ + i];
      buf_ |= v >> count_;
      pos_ += static_cast<size_t>((63 - count_) >> 3);
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      uint64_t byte = pos_ < size_ ? data_[pos_] : 0;
      buf_ |= byte << (56 - count_);
      ++pos_;
      count_ += 8;
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;  // next byte to load; may run past size_ (zero padding)
  uint64_t buf_ = 0;
  int count_ = 0;  // valid bits at the top of buf_
};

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
