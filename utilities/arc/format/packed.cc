// Method 3, packed: RLE90 alone.
#include "utilities/arc/format/method.h"
#include "utilities/arc/format/rle90.h"

namespace arc {

std::string decodePacked(util::ByteReader& packed, util::BoundedOutput& out) {
  Rle90Expander expander(out);
  for (int byte; !out.stopped() && (byte = packed.next()) >= 0;) {
    expander.put(static_cast<uint8_t>(byte));
  }
  return "";
}

util::Bytes encodePacked(util::ByteView data) { return rle90Pack(data); }

}  // namespace arc
