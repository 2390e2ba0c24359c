// ARC entry headers: marker 0x1A, method, a 13-byte name, sizes, DOS date and time, CRC-16.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "utilities/common/byte_stream.h"

namespace arc {

constexpr uint8_t kMarker = 0x1A;
constexpr size_t kNameField = 13;  // up to 12 characters and a NUL
constexpr size_t kHeaderSize = 29;
constexpr size_t kOldHeaderSize = 25;  // method 1 has no original-size field

struct EntryHeader {
  int method = 0;
  std::string name;  // as stored (CP437), at most 12 characters
  uint32_t packed_size = 0;
  uint16_t date = 0;  // DOS date: (year-1980)<<9 | month<<5 | day
  uint16_t time = 0;  // DOS time: hour<<11 | minute<<5 | second/2
  uint16_t crc = 0;
  uint32_t original_size = 0;
};

enum class HeaderStatus { kEntry, kEnd, kBadMarker, kTruncated };

// Reads the header at `data[pos]`; `size` receives the header's length on kEntry.
HeaderStatus parseHeader(util::ByteView data, size_t pos, EntryHeader& header, size_t& size);

// Appends a method-2..9 header (29 bytes). The name must hold at most 12 characters.
void appendHeader(util::Bytes& out, const EntryHeader& header);
// Appends the end marker 1A 00.
void appendEnd(util::Bytes& out);

}  // namespace arc
