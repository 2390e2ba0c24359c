// LArc's two LZSS methods, one decoder: a flag bit says whether the next item is a literal byte
// (set) or a copy of bytes already in the ring. Copy positions are absolute in the ring.
//   -lzs- (early LArc): one flag bit before each item; a copy is an 11-bit ring position and a
//         4-bit length less two; the 2 KiB ring starts as spaces.
//   -lz5-: a flag byte before every eight items, taken low bit first; a copy is two bytes (a
//         12-bit ring position, a 4-bit length less three); the 4 KiB ring starts out prepared
//         with runs and sequences.
#include <algorithm>

#include "utilities/common/bit_reader.h"
#include "utilities/lzh/format/method.h"
#include "utilities/lzh/format/output_window.h"

namespace lzh {
namespace {

struct Copy {
  size_t position;  // in the ring
  size_t length;
};

struct Lzs {
  static constexpr size_t kRing = 2048;
  static constexpr size_t kStart = kRing - 17;  // where the first byte goes in the ring
  static constexpr int kFlagBits = 1;
  static void prepare(uint8_t*) {}  // spaces, as every ring starts
  static Copy copy(util::HighFirstBitReader& bits) {
    const size_t position = bits.get(11);
    return {position, bits.get(4) + 2};
  }
};

struct Lz5 {
  static constexpr size_t kRing = 4096;
  static constexpr size_t kStart = kRing - 18;
  static constexpr int kFlagBits = 8;
  // A run of 13 of every byte value, the values rising, then falling, 128 zeros, 110 spaces and
  // 18 zeros.
  static void prepare(uint8_t* ring) {
    size_t p = 0;
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k < 13; ++k) ring[p++] = static_cast<uint8_t>(v);
    for (int v = 0; v < 256; ++v) ring[p++] = static_cast<uint8_t>(v);
    for (int v = 255; v >= 0; --v) ring[p++] = static_cast<uint8_t>(v);
    for (int k = 0; k < 128; ++k) ring[p++] = 0;
    for (int k = 0; k < 110; ++k) ring[p++] = ' ';
    while (p < kRing) ring[p++] = 0;
  }
  static Copy copy(util::HighFirstBitReader& bits) {
    const uint32_t low = bits.get(8), high = bits.get(8);
    return {low | ((high & 0xF0) << 4), (high & 0x0F) + 3};
  }
};

template <class Variant>
class LarcDecoder : public Decoder {
 public:
  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    constexpr size_t kRing = Variant::kRing;
    util::HighFirstBitReader bits(in);
    OutputWindow window(out, kRing, 32);
    prepareHistory(window);
    uint64_t left = out_size;
    size_t ring_pos = Variant::kStart;
    uint32_t flags = 0;
    int flags_left = 0;
    while (left > 0) {
      if (flags_left == 0) {
        flags = bits.get(Variant::kFlagBits);
        flags_left = Variant::kFlagBits;
      }
      const bool literal = flags & 1;
      flags >>= 1;
      --flags_left;
      if (literal) {
        window.put(static_cast<uint8_t>(bits.get(8)));
        ring_pos = (ring_pos + 1) & (kRing - 1);
        --left;
      } else {
        const Copy item = Variant::copy(bits);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(item.length, left));
        const size_t back = (ring_pos - item.position) & (kRing - 1);
        window.copy(back == 0 ? kRing : back, n);
        ring_pos = (ring_pos + n) & (kRing - 1);
        left -= n;
      }
      if (bits.overrun()) {
        error = "truncated data";
        return false;
      }
      if (window.failed()) break;
    }
    return finishOutput(window, error);
  }

 private:
  // The window's history holds each ring byte at its distance from the starting position.
  static void prepareHistory(OutputWindow& window) {
    constexpr size_t kRing = Variant::kRing;
    uint8_t ring[kRing];
    std::fill(ring, ring + kRing, ' ');
    Variant::prepare(ring);
    for (size_t q = 0; q < kRing; ++q) {
      const size_t back = (Variant::kStart - q) & (kRing - 1);
      window.history()[kRing - (back == 0 ? kRing : back)] = ring[q];
    }
  }
};

}  // namespace

std::unique_ptr<Decoder> makeLz5Decoder() { return std::make_unique<LarcDecoder<Lz5>>(); }
std::unique_ptr<Decoder> makeLzsDecoder() { return std::make_unique<LarcDecoder<Lzs>>(); }

}  // namespace lzh
