// BZip2 (method 12) through libbz2, stream after stream until the data ends.
#include <bzlib.h>

#include "utilities/zip/format/method.h"

namespace zipkit::format {

std::string decodeBzip2(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return "out of memory";
  char buffer[1 << 16];
  std::string problem;
  while (!out.done()) {
    size_t available = 0;
    const uint8_t* chunk = in.peekChunk(available);
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(chunk));
    stream.avail_in = static_cast<unsigned>(available);
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    int result = BZ2_bzDecompress(&stream);
    in.consume(available - stream.avail_in);
    out.write(reinterpret_cast<const uint8_t*>(buffer), sizeof buffer - stream.avail_out);
    if (result == BZ_STREAM_END) {
      BZ2_bzDecompressEnd(&stream);  // another stream may follow (parallel bzip2 writers)
      stream = bz_stream{};
      if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return "out of memory";
      continue;
    }
    if (result != BZ_OK) {
      problem = "bad data";
      break;
    }
    if (available == 0 && stream.avail_out == sizeof buffer) {
      problem = "the data ends early";
      break;
    }
  }
  BZ2_bzDecompressEnd(&stream);
  return problem;
}

}  // namespace zipkit::format
