// Methods 5, 6 and 7, the crunching of ARC before 5.0: LZW with fixed 12-bit codes (two codes in
// three bytes), no clear code, a table that stops growing when full. 6 and 7 put RLE90 under it;
// 7 hashes differently.
#include "utilities/arc/format/method.h"
#include "utilities/arc/format/old_lzw_table.h"
#include "utilities/arc/format/rle90.h"

namespace arc {
namespace {

// Codes are read in pairs: b0 b1 b2 give (b0<<4 | b1>>4) and ((b1&15)<<8 | b2).
class TwelveBitReader {
 public:
  explicit TwelveBitReader(util::ByteReader& data) : data_(data) {}
  // -1 at the end of the data.
  int next() {
    if (!odd_) {
      const int high = data_.next();
      const int low = data_.next();
      if (low < 0) return -1;
      held_ = static_cast<uint8_t>(low);
      odd_ = true;
      return (high << 4) | (held_ >> 4);
    }
    odd_ = false;
    const int byte = data_.next();
    if (byte < 0) return -1;
    return ((held_ & 0x0F) << 8) | byte;
  }

 private:
  util::ByteReader& data_;
  uint8_t held_ = 0;
  bool odd_ = false;
};

template <class Out>
std::string decodeOld(util::ByteReader& packed, Out& out, bool fast_hash) {
  OldLzwTable table(fast_hash);
  TwelveBitReader codes(packed);
  int code = codes.next();
  if (code < 0) return "";
  if (!table.used(code)) return "bad first code";
  uint16_t previous = static_cast<uint16_t>(code);
  uint8_t first_char = table.follower(code);
  out.put(first_char);

  uint8_t stack[OldLzwTable::kSize + 1];
  while (!out.stopped() && (code = codes.next()) >= 0) {
    size_t depth = 0;
    unsigned walk = static_cast<unsigned>(code);
    if (!table.used(walk)) {  // the string being defined right now (KwKwK)
      walk = previous;
      stack[depth++] = first_char;
    }
    while (table.predecessor(walk) != OldLzwTable::kNoPredecessor) {
      if (depth >= OldLzwTable::kSize) return "string table loops";
      stack[depth++] = table.follower(walk);
      walk = table.predecessor(walk);
    }
    first_char = table.follower(walk);
    out.put(first_char);
    while (depth > 0) out.put(stack[--depth]);
    table.add(previous, first_char);
    previous = static_cast<uint16_t>(code);
  }
  return "";
}

std::string decodeWithRle(util::ByteReader& packed, util::BoundedOutput& out, bool fast_hash) {
  Rle90Expander expander(out);
  return decodeOld(packed, expander, fast_hash);
}

}  // namespace

std::string decodeCrunched5(util::ByteReader& packed, util::BoundedOutput& out) {
  return decodeOld(packed, out, false);
}
std::string decodeCrunched6(util::ByteReader& packed, util::BoundedOutput& out) {
  return decodeWithRle(packed, out, false);
}
std::string decodeCrunched7(util::ByteReader& packed, util::BoundedOutput& out) {
  return decodeWithRle(packed, out, true);
}

}  // namespace arc
