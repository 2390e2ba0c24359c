// Zstandard (method 93) through libzstd, frame after frame until the data ends. Each frame's
// header is read first: the window it names is cut to the entry's size (window.h) by writing a
// smaller window descriptor, which the format allows as the header carries no checksum.
#include <zstd.h>

#include <memory>

#include "utilities/zip/format/method.h"
#include "utilities/zip/format/window.h"

namespace zipkit::format {
namespace {

constexpr uint32_t kFrameMagic = 0xFD2FB528;
// Magic, descriptor, window, dictionary id and content size at their longest.
constexpr size_t kLongestFrameHeader = 4 + 1 + 1 + 4 + 8;
constexpr uint64_t kSmallestWindow = 1 << 10;
constexpr int kCeilingLog = 26;  // kWindowCeiling, as libzstd's limit
static_assert(uint64_t{1} << kCeilingLog == kWindowCeiling);

// A frame header as read from the data, and what it says.
struct FrameHeader {
  uint8_t bytes[kLongestFrameHeader];
  size_t size = 0;
  bool zstd_frame = false;     // else a skippable frame, or not Zstandard at all
  size_t window_at = 0;        // the window descriptor's place; 0 for a single segment
  uint64_t window = 0;         // the window the frame needs
  bool content_known = false;  // the frame names its decoded size
  uint64_t content = 0;
};

uint64_t windowOf(uint8_t descriptor) {
  const uint64_t base = uint64_t{1} << (10 + (descriptor >> 3));
  return base + base / 8 * (descriptor & 7);
}

// The smallest window descriptor that names at least `size` bytes.
uint8_t descriptorFor(uint64_t size) {
  for (unsigned descriptor = 0; descriptor < 255; ++descriptor) {
    if (windowOf(static_cast<uint8_t>(descriptor)) >= size) return static_cast<uint8_t>(descriptor);
  }
  return 255;
}

uint64_t littleEndian(const uint8_t* bytes, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

bool take(util::ByteReader& in, FrameHeader& header, size_t count) {
  for (; count > 0; --count) {
    int value = in.next();
    if (value < 0) return false;
    header.bytes[header.size++] = static_cast<uint8_t>(value);
  }
  return true;
}

// Reads the header of the next frame. 1 when one was read, 0 at the end of the data (between
// frames), -1 when the data ends inside the header.
int readFrameHeader(util::ByteReader& in, FrameHeader& header) {
  header = FrameHeader{};
  if (!take(in, header, 1)) return 0;
  if (!take(in, header, 3)) return -1;
  if (littleEndian(header.bytes, 4) != kFrameMagic) return 1;  // libzstd judges the rest
  if (!take(in, header, 1)) return -1;
  const uint8_t descriptor = header.bytes[4];
  const bool single_segment = descriptor & 0x20;
  const size_t dictionary_id_size = (size_t{1} << (descriptor & 3)) >> 1;  // 0, 1, 2, 4
  const unsigned content_flag = descriptor >> 6;
  const size_t content_size =
      content_flag == 0 ? (single_segment ? 1 : 0) : size_t{1} << content_flag;
  if (!single_segment) {
    header.window_at = header.size;
    if (!take(in, header, 1)) return -1;
    header.window = windowOf(header.bytes[header.window_at]);
  }
  if (!take(in, header, dictionary_id_size)) return -1;
  const size_t content_at = header.size;
  if (!take(in, header, content_size)) return -1;
  header.zstd_frame = true;
  header.content_known = content_size > 0;
  header.content =
      littleEndian(header.bytes + content_at, content_size) + (content_size == 2 ? 256 : 0);
  if (single_segment) header.window = header.content;
  return 1;
}

// Cuts the frame's window to what the entry can need; "" or the reason it cannot be decoded.
std::string boundWindow(FrameHeader& header, uint64_t entry_size) {
  if (!header.zstd_frame) return "";
  if (header.content_known && header.content > entry_size) return "bad data";
  uint64_t window = boundedWindow(header.window, entry_size, kSmallestWindow);
  if (header.window_at != 0) {
    const uint8_t descriptor = descriptorFor(window);
    if (windowOf(descriptor) < header.window) header.bytes[header.window_at] = descriptor;
    window = windowOf(header.bytes[header.window_at]);
  }
  return window > kWindowCeiling ? memoryRefusal(window) : "";
}

}  // namespace

std::string decodeZstd(util::ByteReader& in, util::BoundedOutput& out, const EntryShape& entry) {
  std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(),
                                                                  ZSTD_freeDStream);
  if (!stream) return "out of memory";
  ZSTD_DCtx_setParameter(stream.get(), ZSTD_d_windowLogMax, kCeilingLog);
  auto buffer = std::make_unique<uint8_t[]>(ZSTD_DStreamOutSize());
  FrameHeader header;
  while (!out.done()) {
    const int read = readFrameHeader(in, header);
    if (read == 0) return "";
    if (read < 0) return "the data ends early";
    if (std::string problem = boundWindow(header, entry.size); !problem.empty()) return problem;
    // The header (changed or not) goes in first, then the rest of the frame from the data.
    size_t header_left = header.size;
    size_t pending = 1;  // libzstd's hint: 0 once the frame has ended
    while (pending != 0 && !out.done()) {
      size_t available = header_left;
      const uint8_t* chunk = header.bytes + (header.size - header_left);
      if (header_left == 0) chunk = in.peekChunk(available);
      ZSTD_inBuffer input{chunk, available, 0};
      ZSTD_outBuffer output{buffer.get(), ZSTD_DStreamOutSize(), 0};
      pending = ZSTD_decompressStream(stream.get(), &output, &input);
      if (ZSTD_isError(pending)) return "bad data";
      if (header_left > 0) {
        header_left -= input.pos;
      } else {
        in.consume(input.pos);
      }
      out.write(buffer.get(), output.pos);
      if (available == 0 && output.pos == 0 && pending != 0) return "the data ends early";
    }
  }
  return "";
}

}  // namespace zipkit::format
