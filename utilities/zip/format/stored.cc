// Stored (method 0): the data as it is.
#include "utilities/zip/format/method.h"

namespace zipkit::format {

std::string decodeStored(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  while (!out.done()) {
    size_t available = 0;
    const uint8_t* chunk = in.peekChunk(available);
    if (available == 0) return "";
    out.write(chunk, available);
    in.consume(available);
  }
  return "";
}

}  // namespace zipkit::format
