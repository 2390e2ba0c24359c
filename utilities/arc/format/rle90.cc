#include "utilities/arc/format/rle90.h"

namespace arc {

void Rle90Packer::flushRun(util::Bytes& out) {
  if (run_ == 0) return;
  out.push_back(byte_);
  if (run_ >= 3) {
    out.push_back(kRleMarker);
    out.push_back(static_cast<uint8_t>(run_));
  } else if (run_ == 2) {
    out.push_back(byte_);
  }
  run_ = 0;
}

void Rle90Packer::put(util::ByteView data, util::Bytes& out) {
  for (const uint8_t byte : data) {
    if (run_ > 0 && byte == byte_ && run_ < 255) {
      ++run_;
    } else if (byte == kRleMarker) {
      flushRun(out);
      out.push_back(kRleMarker);
      out.push_back(0);
    } else {
      flushRun(out);
      byte_ = byte;
      run_ = 1;
    }
  }
}

void Rle90Packer::finish(util::Bytes& out) { flushRun(out); }

util::Bytes rle90Pack(util::ByteView data) {
  util::Bytes out;
  out.reserve(data.size() + data.size() / 64 + 16);
  Rle90Packer packer;
  packer.put(data, out);
  packer.finish(out);
  return out;
}

}  // namespace arc
