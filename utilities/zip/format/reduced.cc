// Reduce (methods 2 to 5, factor 1 to 4): a follower-set model around an LZ77 stream. The
// follower sets come first (for each last byte, 255 down to 0: a 6-bit count and that many
// bytes); each byte then is a flag bit 1 and 8 literal bits, or a flag 0 and an index into the
// last byte's set. That byte stream escapes copies with 0x90: DLE 0 is DLE itself, otherwise
// the next byte holds the length (low bits, all ones: one more byte adds) and the distance's high
// bits, then a byte of its low bits. Bytes from before the start read as zeros.
#include <array>
#include <cstring>
#include <memory>

#include "utilities/zip/format/method.h"

namespace zipkit::format {
namespace {

constexpr uint8_t kDle = 0x90;
constexpr int kWindow = 1 << 13;  // above 4K (factor 4's largest distance) plus the length

// The bits of an index into a follower set of `size` bytes.
int indexBits(int size) {
  int bits = 1;
  while (bits < 5 && (1 << bits) < size) ++bits;
  return bits;
}

class Expander {
 public:
  explicit Expander(int factor) : factor_(factor) { std::memset(window_, 0, sizeof window_); }

  std::string run(util::LowFirstBitReader& bits, util::BoundedOutput& out) {
    for (int last = 255; last >= 0; --last) {
      uint32_t count = 0;
      if (!bits.read(6, count)) return "the data ends early";
      if (count > 32) return "bad follower set";
      sizes_[static_cast<size_t>(last)] = static_cast<uint8_t>(count);
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t byte = 0;
        if (!bits.read(8, byte)) return "the data ends early";
        followers_[static_cast<size_t>(last)][i] = static_cast<uint8_t>(byte);
      }
    }
    int state = 0;
    uint32_t length = 0, high = 0;
    const uint32_t length_mask = 0xffu >> factor_;
    uint8_t last = 0;
    while (!out.done()) {
      uint32_t byte = 0;
      int size = sizes_[last];
      uint32_t flag = 1;
      if (size > 0 && !bits.read(1, flag)) return "the data ends early";
      if (flag) {
        if (!bits.read(8, byte)) return "the data ends early";
      } else {
        uint32_t index = 0;
        if (!bits.read(indexBits(size), index)) return "the data ends early";
        if (index >= static_cast<uint32_t>(size)) return "bad follower index";
        byte = followers_[last][index];
      }
      last = static_cast<uint8_t>(byte);
      switch (state) {
        case 0:
          if (byte == kDle) {
            state = 1;
          } else {
            emit(out, last);
          }
          break;
        case 1:
          if (byte == 0) {
            emit(out, kDle);
            state = 0;
          } else {
            high = byte >> (8 - factor_);
            length = byte & length_mask;
            state = length == length_mask ? 2 : 3;
          }
          break;
        case 2:
          length += byte;
          state = 3;
          break;
        default:
          copy(out, (high << 8 | byte) + 1, length + 3);
          state = 0;
          break;
      }
    }
    return "";
  }

 private:
  void emit(util::BoundedOutput& out, uint8_t byte) {
    window_[position_++ & (kWindow - 1)] = byte;
    out.put(byte);
  }
  void copy(util::BoundedOutput& out, uint32_t distance, uint32_t length) {
    for (uint32_t i = 0; i < length && !out.done(); ++i) {
      emit(out, window_[(position_ - distance) & (kWindow - 1)]);
    }
  }

  int factor_;
  std::array<uint8_t, 256> sizes_{};
  uint8_t followers_[256][32] = {};
  uint8_t window_[kWindow];
  uint64_t position_ = 0;
};

}  // namespace

std::string decodeReduced(util::ByteReader& in, util::BoundedOutput& out, const EntryShape& entry) {
  util::LowFirstBitReader bits(in);
  auto expander = std::make_unique<Expander>(entry.method - 1);
  return expander->run(bits, out);
}

}  // namespace zipkit::format
