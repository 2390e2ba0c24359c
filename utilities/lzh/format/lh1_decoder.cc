// -lh1-: LHarc 1.x. LZSS over a 4 KiB window; literals and match lengths share one adaptive
// Huffman code, positions take a fixed prefix code for their upper six bits.
#include <algorithm>

#include "adaptive_tree.h"
#include "method.h"

namespace lzh {
namespace {

class Lh1Decoder : public Decoder {
 public:
  bool decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              std::string& error) override {
    BitReader bits(in, in_size);
    AdaptiveTree tree;
    const Lh1PositionCode& positions = lh1PositionCode();
    size_t pos = 0;
    while (pos < out_size) {
      int c = tree.decode(bits);
      if (c < 256) {
        out[pos++] = static_cast<uint8_t>(c);
      } else {
        uint32_t next = bits.peek(8);
        bits.skip(positions.length[next]);
        size_t d = (size_t{positions.value[next]} << 6) | bits.get(6);
        size_t n = std::min(static_cast<size_t>(c - 253), out_size - pos);
        for (size_t i = 0; i < n; ++i, ++pos) {
          // Before the start of the data the window holds spaces.
          out[pos] = d + 1 > pos ? ' ' : out[pos - d - 1];
        }
      }
      if (bits.overrun()) {
        error = "truncated data";
        return false;
      }
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Decoder> makeLh1Decoder() { return std::make_unique<Lh1Decoder>(); }

}  // namespace lzh
