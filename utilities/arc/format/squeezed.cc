// Method 4, squeezed: static Huffman coding over RLE90 output. The data opens with the tree: a
// node count, then for each node two signed 16-bit children; a child below zero is the leaf for
// symbol -(child+1), and symbol 256 ends the data. Bits are taken from the low end of each byte.
#include "utilities/arc/format/method.h"
#include "utilities/arc/format/rle90.h"
#include "utilities/common/bit_reader.h"
#include "utilities/common/little_endian.h"

namespace arc {
namespace {

constexpr int kEndOfData = 256;
constexpr int kMaxNodes = 256;  // 257 symbols need at most 256 inner nodes

}  // namespace

std::string decodeSqueezed(util::ByteReader& packed, util::BoundedOutput& out) {
  uint8_t count[2];
  if (packed.take(count, 2) < 2) return "squeezed data too short";
  const int nodes = util::readLe16(count);
  if (nodes > kMaxNodes) return "bad Huffman tree";
  uint8_t tree[kMaxNodes * 4];
  const size_t tree_size = static_cast<size_t>(nodes) * 4;
  if (packed.take(tree, tree_size) < tree_size) return "squeezed data too short";
  if (nodes == 0) return "";  // an empty file

  int16_t child[kMaxNodes][2];
  for (int n = 0; n < nodes; ++n) {
    for (int side = 0; side < 2; ++side) {
      const int16_t value = static_cast<int16_t>(util::readLe16(&tree[n * 4 + side * 2]));
      if (value >= nodes || value < -(kEndOfData + 1)) return "bad Huffman tree";
      child[n][side] = value;
    }
  }

  Rle90Expander expander(out);
  util::LowFirstBitReader bits(packed);
  int node = 0;
  while (!out.stopped()) {
    node = child[node][bits.get(1)];
    if (bits.overrun()) break;
    if (node >= 0) continue;
    const int symbol = -(node + 1);
    // arc 5.21 does not always write the end symbol: the bits that fill its last byte then
    // decode as more data, which arc and nomarch drop once the file is complete. So do we;
    // the CRC still checks every byte kept.
    if (symbol == kEndOfData || out.full()) return "";
    expander.put(static_cast<uint8_t>(symbol));
    node = 0;
  }
  // Data that ends without the end symbol is judged by its length and CRC.
  return "";
}

}  // namespace arc
