// Method 9, squashed (PKARC's): dynamic LZW of at most 13 bits, with no RLE and no width byte.
#include "utilities/arc/format/lzw_dynamic.h"
#include "utilities/arc/format/method.h"

namespace arc {
namespace {

constexpr int kSquashWidth = 13;
constexpr size_t kSquashCheckGap = 10000;

}  // namespace

std::string decodeSquashed(util::ByteReader& packed, util::BoundedOutput& out) {
  return lzwDecode(packed, kSquashWidth, out);
}

util::Bytes encodeSquashed(util::ByteView data) { return *squash(data, SIZE_MAX); }

std::unique_ptr<LzwEncoder> makeSquasher(uint64_t limit, util::ByteSink& out) {
  return std::make_unique<LzwEncoder>(kSquashWidth, kSquashCheckGap, limit, out);
}

std::optional<util::Bytes> squash(util::ByteView data, size_t limit) {
  return lzwEncode(data, kSquashWidth, kSquashCheckGap, limit);
}

}  // namespace arc
