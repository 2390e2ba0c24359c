// Bits read from a byte stream, in either of the two orders archivers store them: ZIP's methods
// and ARC take the lowest bit of each byte first, LZH's methods the highest. Past the end the
// reader yields zero bits and remembers the overrun, so that a truncated stream is told apart
// from a complete one without a check on every read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "utilities/common/byte_reader.h"

namespace util {

enum class BitOrder { kLowFirst, kHighFirst };

template <BitOrder kOrder>
class BitReader {
 public:
  // Takes bytes from `in` ahead of the bits asked for: `in` is the bit reader's alone while it
  // is in use.
  explicit BitReader(ByteReader& in) : in_(in) {}
  BitReader(const BitReader&) = delete;
  BitReader& operator=(const BitReader&) = delete;

  // The next `n` bits (1..32) without consuming them.
  uint32_t peek(int n) {
    if (count_ < n) refill();
    if constexpr (kOrder == BitOrder::kHighFirst) {
      return static_cast<uint32_t>(bits_ >> (64 - n));
    } else {
      return static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
    }
  }
  void skip(int n) {
    if (count_ < n) refill();
    if (n > count_ - padding_) overrun_ = true;
    if constexpr (kOrder == BitOrder::kHighFirst) {
      bits_ <<= n;
    } else {
      bits_ >>= n;
    }
    count_ -= n;
    if (padding_ > count_) padding_ = count_;
  }
  uint32_t get(int n) {
    if (n == 0) return 0;
    const uint32_t value = peek(n);
    skip(n);
    return value;
  }
  // get() that says whether the bits were there: false once the data has ended.
  bool read(int n, uint32_t& value) {
    value = get(n);
    return !overrun_;
  }
  // Passes over the rest of the byte being read.
  void toByteBoundary() { skip(count_ % 8); }
  // True once more bits were consumed than the stream holds.
  bool overrun() const { return overrun_; }

 private:
  // Holds at least 57 bits: eight bytes at once where the reader has them, else a byte at a
  // time, zero bytes past the end.
  void refill() {
    size_t at_hand = 0;
    const uint8_t* p = in_.peekChunk(at_hand);
    if (at_hand >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if constexpr ((kOrder == BitOrder::kHighFirst) ==
                    (std::endian::native == std::endian::little)) {
        word = __builtin_bswap64(word);  // the stream's first byte in the bits taken first
      }
      const int bytes = (63 - count_) >> 3;
      // The bits past the whole bytes taken are those that come next: loading them again later
      // sets them to what they already are.
      if constexpr (kOrder == BitOrder::kHighFirst) {
        bits_ |= word >> count_;
      } else {
        bits_ |= word << count_;
      }
      count_ += bytes * 8;
      in_.consume(static_cast<size_t>(bytes));
      return;
    }
    while (count_ <= 56) {
      int byte = in_.next();
      if (byte < 0) {
        byte = 0;
        padding_ += 8;
      }
      if constexpr (kOrder == BitOrder::kHighFirst) {
        bits_ |= static_cast<uint64_t>(byte) << (56 - count_);
      } else {
        bits_ |= static_cast<uint64_t>(byte) << count_;
      }
      count_ += 8;
    }
  }

  ByteReader& in_;
  uint64_t bits_ = 0;  // the next bits: at the top (high first) or the bottom (low first)
  int count_ = 0;      // bits held
  int padding_ = 0;    // of those, the zero bits past the end of the stream
  bool overrun_ = false;
};

using LowFirstBitReader = BitReader<BitOrder::kLowFirst>;
using HighFirstBitReader = BitReader<BitOrder::kHighFirst>;

}  // namespace util
