// Zstandard (method 93) through libzstd, frame after frame until the data ends.
#include <zstd.h>

#include <memory>

#include "utilities/zip/format/method.h"

namespace zipkit::format {

std::string decodeZstd(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(),
                                                                  ZSTD_freeDStream);
  if (!stream) return "out of memory";
  // 2 GB windows at most: a bigger one is a bomb rather than data.
  ZSTD_DCtx_setParameter(stream.get(), ZSTD_d_windowLogMax, 31);
  auto buffer = std::make_unique<uint8_t[]>(ZSTD_DStreamOutSize());
  size_t pending = 1;  // libzstd's hint: 0 once a frame has ended
  while (!out.done()) {
    size_t available = 0;
    const uint8_t* chunk = in.peekChunk(available);
    ZSTD_inBuffer input{chunk, available, 0};
    ZSTD_outBuffer output{buffer.get(), ZSTD_DStreamOutSize(), 0};
    pending = ZSTD_decompressStream(stream.get(), &output, &input);
    if (ZSTD_isError(pending)) return "bad data";
    in.consume(input.pos);
    out.write(buffer.get(), output.pos);
    if (available == 0 && output.pos == 0) return pending == 0 ? "" : "the data ends early";
  }
  return "";
}

}  // namespace zipkit::format
