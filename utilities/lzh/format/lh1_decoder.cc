// -lh1-: LHarc 1.x. LZSS over a 4 KiB window; literals and match lengths share one adaptive
// Huffman code, positions take a fixed prefix code for their upper six bits.
#include <algorithm>

#include "utilities/lzh/format/adaptive_tree.h"
#include "utilities/lzh/format/method.h"
#include "utilities/lzh/format/output_window.h"

namespace lzh {
namespace {

class Lh1Decoder : public Decoder {
 public:
  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    util::HighFirstBitReader bits(in);
    AdaptiveTree tree;
    OutputWindow window(out, 4096, 64);
    const Lh1PositionCode& positions = lh1PositionCode();
    uint64_t left = out_size;
    while (left > 0) {
      int c = tree.decode(bits);
      if (c < 256) {
        window.put(static_cast<uint8_t>(c));
        --left;
      } else {
        uint32_t next = bits.peek(8);
        bits.skip(positions.length[next]);
        size_t d = (size_t{positions.value[next]} << 6) | bits.get(6);
        size_t n = static_cast<size_t>(std::min<uint64_t>(c - 253, left));
        window.copy(d + 1, n);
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
};

}  // namespace

std::unique_ptr<Decoder> makeLh1Decoder() { return std::make_unique<Lh1Decoder>(); }

}  // namespace lzh
