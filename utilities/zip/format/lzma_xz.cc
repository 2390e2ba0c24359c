// LZMA (method 14) and XZ (method 95) through liblzma. ZIP's LZMA data starts with a version
// (2 bytes) and the properties' size (2 bytes, 5) and the properties; flag bit 1 says an end
// marker follows the data, otherwise the entry's size ends it. That is the .lzma header less
// its size field, so liblzma's reader of that format takes it with the size put back.
#include <lzma.h>

#include "utilities/zip/format/method.h"

namespace zipkit::format {
namespace {

constexpr uint16_t kFlagEndMarker = 0x02;

// Runs `stream` over `header` and then the rest of `in`; "" once it ends or `out` is full.
std::string pump(lzma_stream& stream, util::ByteReader& in, util::BoundedOutput& out,
                 const uint8_t* header = nullptr, size_t header_size = 0) {
  uint8_t buffer[1 << 16];
  while (!out.done()) {
    size_t available = header_size;
    const uint8_t* chunk = header;
    if (header_size == 0) chunk = in.peekChunk(available);
    stream.next_in = chunk;
    stream.avail_in = available;
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    lzma_ret result = lzma_code(&stream, available == 0 ? LZMA_FINISH : LZMA_RUN);
    if (header_size > 0) {
      header += available - stream.avail_in;
      header_size = stream.avail_in;
    } else {
      in.consume(available - stream.avail_in);
    }
    out.write(buffer, sizeof buffer - stream.avail_out);
    if (result == LZMA_STREAM_END) return "";
    if (result != LZMA_OK) return result == LZMA_MEM_ERROR ? "out of memory" : "bad data";
    if (available == 0 && stream.avail_out == sizeof buffer) return "the data ends early";
  }
  return "";
}

// The decoder's memory limit: the largest dictionary an LZMA encoder sets, with room to spare.
constexpr uint64_t kMemoryLimit = uint64_t{1} << 31;

}  // namespace

std::string decodeLzma(util::ByteReader& in, util::BoundedOutput& out, const EntryShape& entry) {
  uint8_t header[13];
  uint8_t zip_header[4];
  for (uint8_t& byte : zip_header) {
    int value = in.next();
    if (value < 0) return "the data ends early";
    byte = static_cast<uint8_t>(value);
  }
  if ((zip_header[2] | zip_header[3] << 8) != 5) return "bad LZMA properties";
  for (int i = 0; i < 5; ++i) {
    int value = in.next();
    if (value < 0) return "the data ends early";
    header[i] = static_cast<uint8_t>(value);
  }
  uint64_t size = (entry.flags & kFlagEndMarker) ? ~uint64_t{0} : entry.size;
  for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&stream, kMemoryLimit) != LZMA_OK) return "out of memory";
  std::string problem = pump(stream, in, out, header, sizeof header);
  lzma_end(&stream);
  return problem;
}

std::string decodeXz(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, kMemoryLimit, 0) != LZMA_OK) return "out of memory";
  std::string problem = pump(stream, in, out);
  lzma_end(&stream);
  return problem;
}

}  // namespace zipkit::format
