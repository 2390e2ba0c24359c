// RLE90, ARC's "packing": the byte 0x90 introduces a repeat count. Used alone (method 3) and
// under squeezing and crunching (methods 4, 6, 7, 8).
#pragma once

#include <cstdint>

#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_stream.h"

namespace arc {

constexpr uint8_t kRleMarker = 0x90;

// Undoes RLE90 on the way into a sink. `90 00` is a literal 0x90 and leaves the remembered byte
// alone; `90 n` repeats the remembered byte n-1 more times.
class Rle90Expander {
 public:
  explicit Rle90Expander(util::BoundedOutput& out) : out_(out) {}

  void put(uint8_t byte) {
    if (after_marker_) {
      after_marker_ = false;
      if (byte == 0) {
        out_.put(kRleMarker);
      } else {
        for (unsigned i = 1; i < byte && !out_.stopped(); ++i) out_.put(last_);
      }
    } else if (byte == kRleMarker) {
      after_marker_ = true;
    } else {
      last_ = byte;
      out_.put(byte);
    }
  }
  bool stopped() const { return out_.stopped(); }

 private:
  util::BoundedOutput& out_;
  uint8_t last_ = 0;
  bool after_marker_ = false;
};

// Packs as ARC does: runs of 3 to 255 become `X 90 n` (longer runs are split), shorter runs stay
// literal, and every 0x90 becomes `90 00` (runs of 0x90 are never collapsed). Takes the data in
// pieces of any size; a run may span them.
class Rle90Packer {
 public:
  // Appends the packed form of `data` to `out` (the run still open is kept back).
  void put(util::ByteView data, util::Bytes& out);
  // Appends the run still open.
  void finish(util::Bytes& out);

 private:
  void flushRun(util::Bytes& out);
  uint8_t byte_ = 0;
  unsigned run_ = 0;
};

util::Bytes rle90Pack(util::ByteView data);

}  // namespace arc
