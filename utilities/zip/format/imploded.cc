// Implode (method 6): LZ77 over a 4K or 8K window (flag bit 1) with Shannon-Fano coded lengths
// and distances, and with literals coded too when there are three trees (flag bit 2; the
// shortest copy is then 3 bytes, else 2 and literals are 8 plain bits). Each tree is stored as
// run-length coded code lengths. A flag bit 1 starts a literal, 0 a copy: the distance's low
// 6 (4K) or 7 (8K) bits plain, its high 6 bits coded, then the coded length (63: add a byte).
// Bytes from before the start read as zeros.
#include <cstring>
#include <memory>

#include "utilities/zip/format/huffman.h"
#include "utilities/zip/format/method.h"

namespace zipkit::format {
namespace {

constexpr uint16_t kFlagLargeWindow = 0x02;
constexpr uint16_t kFlagLiteralTree = 0x04;
constexpr int kWindow = 1 << 13;

// A stored tree: a byte with the count of bytes that follow, less one; each of those bytes
// holds (codes with this length - 1) << 4 | (length - 1), for symbols in order.
bool readTree(util::ByteReader& in, int symbols, PrefixCode& code) {
  uint8_t lengths[256] = {};
  int packed = in.next();
  if (packed < 0) return false;
  int filled = 0;
  for (int i = 0; i <= packed; ++i) {
    int byte = in.next();
    if (byte < 0) return false;
    int run = (byte >> 4) + 1;
    if (filled + run > symbols) return false;
    std::memset(lengths + filled, (byte & 15) + 1, static_cast<size_t>(run));
    filled += run;
  }
  return filled == symbols && code.build(lengths, symbols);
}

class Exploder {
 public:
  std::string run(util::ByteReader& in, util::BoundedOutput& out, uint16_t flags) {
    std::memset(window_, 0, sizeof window_);
    const bool literal_tree = flags & kFlagLiteralTree;
    const int low_bits = (flags & kFlagLargeWindow) ? 7 : 6;
    const uint32_t shortest = literal_tree ? 3 : 2;
    if (literal_tree && !readTree(in, 256, literals_)) return "bad literal tree";
    if (!readTree(in, 64, lengths_)) return "bad length tree";
    if (!readTree(in, 64, distances_)) return "bad distance tree";
    util::LowFirstBitReader bits(in);
    while (!out.done()) {
      uint32_t flag = 0;
      if (!bits.read(1, flag)) return "the data ends early";
      if (flag) {
        uint32_t byte = 0;
        if (literal_tree) {
          int symbol = literals_.decode(bits, true);
          if (symbol < 0) return "bad code";
          byte = static_cast<uint32_t>(symbol);
        } else if (!bits.read(8, byte)) {
          return "the data ends early";
        }
        emit(out, static_cast<uint8_t>(byte));
        continue;
      }
      uint32_t low = 0;
      if (!bits.read(low_bits, low)) return "the data ends early";
      int high = distances_.decode(bits, true);
      int length_code = high < 0 ? -1 : lengths_.decode(bits, true);
      if (length_code < 0) return "bad code";
      uint32_t length = static_cast<uint32_t>(length_code);
      if (length == 63) {
        uint32_t more = 0;
        if (!bits.read(8, more)) return "the data ends early";
        length += more;
      }
      uint32_t distance = (static_cast<uint32_t>(high) << low_bits | low) + 1;
      for (length += shortest; length > 0 && !out.done(); --length) {
        emit(out, window_[(position_ - distance) & (kWindow - 1)]);
      }
    }
    return "";
  }

 private:
  void emit(util::BoundedOutput& out, uint8_t byte) {
    window_[position_++ & (kWindow - 1)] = byte;
    out.put(byte);
  }

  PrefixCode literals_, lengths_, distances_;
  uint8_t window_[kWindow];
  uint64_t position_ = 0;
};

}  // namespace

std::string decodeImploded(util::ByteReader& in, util::BoundedOutput& out,
                           const EntryShape& entry) {
  auto exploder = std::make_unique<Exploder>();
  return exploder->run(in, out, entry.flags);
}

}  // namespace zipkit::format
