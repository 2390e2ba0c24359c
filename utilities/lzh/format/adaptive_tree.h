// The adaptive Huffman tree of -lh1- (LHarc 1.x): 314 symbols whose codes change as they are
// counted. The decoder and the encoder keep the same tree in step.
#pragma once

#include <cstdint>

#include "utilities/common/bit_reader.h"
#include "utilities/lzh/format/bit_writer.h"

namespace lzh {

class AdaptiveTree {
 public:
  static constexpr int kSymbols = 314;  // 256 literals + match lengths 3..60
  static constexpr int kNodes = 2 * kSymbols - 1;
  static constexpr int kRoot = kNodes - 1;
  static constexpr uint16_t kMaxFreq = 0x8000;

  AdaptiveTree();

  // Reads one symbol and counts it.
  int decode(util::HighFirstBitReader& in) {
    int node = son_[kRoot];
    while (node < kNodes) node = son_[node + static_cast<int>(in.get(1))];
    int symbol = node - kNodes;
    update(symbol);
    return symbol;
  }

  // Writes one symbol (for the test encoder) and counts it.
  void encode(BitWriter& out, int symbol);

 private:
  void update(int symbol);
  void rebuild();  // halves the counts when the root reaches kMaxFreq

  uint16_t freq_[kNodes + 1];
  int16_t parent_[kNodes + kSymbols];  // leaves live at kNodes + symbol
  int16_t son_[kNodes];
};

// The fixed prefix code of the upper 6 bits of an -lh1- position: its length and value by the
// next 8 bits of the stream, and the code of each value (for the encoder).
struct Lh1PositionCode {
  uint8_t value[256];
  uint8_t length[256];
  uint8_t code_of[64];
  uint8_t length_of[64];
  Lh1PositionCode();
};
const Lh1PositionCode& lh1PositionCode();

}  // namespace lzh
