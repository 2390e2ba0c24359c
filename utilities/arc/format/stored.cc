// Methods 1 and 2: the data as it is. Method 1 differs only in its shorter header.
#include "utilities/arc/format/method.h"

namespace arc {

std::string decodeStored(util::ByteReader& packed, util::BoundedOutput& out) {
  for (int byte; !out.stopped() && (byte = packed.next()) >= 0;)
    out.put(static_cast<uint8_t>(byte));
  return "";
}

util::Bytes encodeStored(util::ByteView data) { return util::Bytes(data.begin(), data.end()); }

}  // namespace arc
