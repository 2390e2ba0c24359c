// Method 8, crunched (the ARC 5 default): RLE90, then dynamic LZW of at most 12 bits. The data
// opens with one byte holding that width; ARC refuses any other.
#include <algorithm>

#include "utilities/arc/format/lzw_dynamic.h"
#include "utilities/arc/format/method.h"

namespace arc {
namespace {

constexpr int kCrunchWidth = 12;
constexpr size_t kCrunchCheckGap = 2048;

}  // namespace

std::string decodeCrunched(util::ByteReader& packed, util::BoundedOutput& out) {
  const int width = packed.next();
  if (width < 0) return "crunched data too short";
  if (width != kCrunchWidth) return "bad code width " + std::to_string(width);
  Rle90Expander expander(out);
  return lzwDecode(packed, kCrunchWidth, expander);
}

util::Bytes encodeCrunched(util::ByteView data) { return *crunchPacked(rle90Pack(data), SIZE_MAX); }

std::unique_ptr<LzwEncoder> makeCruncher(uint64_t limit, util::ByteSink& out) {
  const uint8_t width = kCrunchWidth;
  out.write(&width, 1);
  return std::make_unique<LzwEncoder>(kCrunchWidth, kCrunchCheckGap,
                                      std::max<uint64_t>(limit, 1) - 1, out);
}

std::optional<util::Bytes> crunchPacked(util::ByteView packed, size_t limit) {
  std::optional<util::Bytes> lzw = lzwEncode(packed, kCrunchWidth, kCrunchCheckGap, limit);
  if (!lzw || lzw->size() + 1 > limit) return std::nullopt;
  lzw->insert(lzw->begin(), kCrunchWidth);
  return lzw;
}

}  // namespace arc
