// Canonical Huffman codes as the static-Huffman LZH methods (-lh4- to -lh7-) use them.
#pragma once

#include <cstdint>
#include <vector>

#include "utilities/common/bit_reader.h"
#include "utilities/lzh/format/bit_writer.h"

namespace lzh {

constexpr int kMaxCodeLength = 16;

// Code lengths (at most `max_length`) for `freq`, the way LHA limits them: lengths deeper than
// the limit are clipped, then the code is made complete again by moving codes one level down.
// Unused symbols get length 0. Returns the number of symbols used; with fewer than two the
// caller writes the single-symbol form instead.
int buildCodeLengths(const uint32_t* freq, int n, int max_length, uint8_t* lengths);

// The canonical codes for `lengths`: shorter lengths take smaller codes, equal lengths go by
// symbol order.
void buildCodes(const uint8_t* lengths, int n, uint16_t* codes);

// Table-driven decoding: a direct table for short codes, a canonical walk for long ones.
class HuffmanDecoder {
 public:
  // Builds from code lengths; false when the lengths over-fill the code space.
  bool build(const uint8_t* lengths, int n);
  // Every lookup returns `symbol` and consumes no bits (the single-symbol form).
  void buildSingle(int symbol);

  // The next symbol, or -1 for a code that the table does not hold.
  int decode(util::HighFirstBitReader& in) const {
    if (single_ >= 0) return single_;
    uint32_t e = table_[in.peek(kTableBits)];
    if ((e & 0x1F) != 0) {
      in.skip(static_cast<int>(e & 0x1F));
      return static_cast<int>(e >> 5);
    }
    return decodeLong(in);
  }

 private:
  static constexpr int kTableBits = 11;
  int decodeLong(util::HighFirstBitReader& in) const;

  int single_ = -1;
  std::vector<uint32_t> table_;           // symbol << 5 | length; length 0 = longer code
  uint16_t first_[kMaxCodeLength + 2]{};  // first canonical code of each length
  uint16_t count_[kMaxCodeLength + 2]{};
  uint16_t offset_[kMaxCodeLength + 2]{};  // index in sorted_ of each length's first symbol
  std::vector<uint16_t> sorted_;           // symbols by (length, symbol)
};

}  // namespace lzh
