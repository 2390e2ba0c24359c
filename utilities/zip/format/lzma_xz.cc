// LZMA (method 14) and XZ (method 95) through liblzma. ZIP's LZMA data starts with a version
// (2 bytes) and the properties' size (2 bytes, 5) and the properties; flag bit 1 says an end
// marker follows the data, otherwise the entry's size ends it. That is the .lzma header less
// its size field, so liblzma's reader of that format takes it with the size put back.
// XZ's dictionary sits in each block's header, behind a CRC, so the blocks are opened one by one
// here and each decoded with its dictionary cut to the entry's size (window.h).
#include <lzma.h>

#include "utilities/zip/format/method.h"
#include "utilities/zip/format/window.h"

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
    if (result == LZMA_MEMLIMIT_ERROR) return memoryRefusal(lzma_memusage(&stream));
    if (result != LZMA_OK) return result == LZMA_MEM_ERROR ? "out of memory" : "bad data";
    if (available == 0 && stream.avail_out == sizeof buffer) return "the data ends early";
  }
  return "";
}

// LZMA's smallest dictionary; liblzma takes no less.
constexpr uint64_t kSmallestDictionary = 4096;
// What liblzma may take besides the dictionary (the literal coder's tables at their largest).
constexpr uint64_t kMemoryLimit = kWindowCeiling + (uint64_t{16} << 20);

bool readBytes(util::ByteReader& in, uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int value = in.next();
    if (value < 0) return false;
    bytes[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// The dictionary of every LZMA filter of a chain cut to the entry's size; "" or the refusal.
std::string boundDictionaries(lzma_filter* filters, uint64_t entry_size) {
  for (lzma_filter* f = filters; f->id != LZMA_VLI_UNKNOWN; ++f) {
    if (f->id != LZMA_FILTER_LZMA1 && f->id != LZMA_FILTER_LZMA2) continue;
    auto* options = static_cast<lzma_options_lzma*>(f->options);
    const uint64_t window = boundedWindow(options->dict_size, entry_size, kSmallestDictionary);
    if (window > kWindowCeiling) return memoryRefusal(window);
    options->dict_size = static_cast<uint32_t>(window);
  }
  return "";
}

// One block of an XZ stream whose header's first byte was `first`.
std::string decodeXzBlock(util::ByteReader& in, util::BoundedOutput& out, uint8_t first,
                          lzma_check check, uint64_t entry_size) {
  uint8_t header[LZMA_BLOCK_HEADER_SIZE_MAX];
  header[0] = first;
  lzma_filter filters[LZMA_FILTERS_MAX + 1];
  lzma_block block{};
  block.version = 1;
  block.check = check;
  block.filters = filters;
  block.header_size = lzma_block_header_size_decode(first);
  if (!readBytes(in, header + 1, block.header_size - 1)) return "the data ends early";
  if (lzma_block_header_decode(&block, nullptr, header) != LZMA_OK) return "bad data";
  std::string problem = boundDictionaries(filters, entry_size);
  if (problem.empty()) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_block_decoder(&stream, &block) == LZMA_OK) {
      problem = pump(stream, in, out);
    } else {
      problem = "bad data";
    }
    lzma_end(&stream);
  }
  lzma_filters_free(filters, nullptr);
  return problem;
}

}  // namespace

std::string decodeLzma(util::ByteReader& in, util::BoundedOutput& out, const EntryShape& entry) {
  uint8_t header[13];
  uint8_t zip_header[4];
  if (!readBytes(in, zip_header, sizeof zip_header)) return "the data ends early";
  if ((zip_header[2] | zip_header[3] << 8) != 5) return "bad LZMA properties";
  if (!readBytes(in, header, 5)) return "the data ends early";
  const uint32_t named = header[1] | header[2] << 8 | header[3] << 16 | uint32_t{header[4]} << 24;
  const uint64_t window = boundedWindow(named, entry.size, kSmallestDictionary);
  if (window > kWindowCeiling) return memoryRefusal(window);
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<uint8_t>(window >> (8 * i));
  uint64_t size = (entry.flags & kFlagEndMarker) ? ~uint64_t{0} : entry.size;
  for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&stream, kMemoryLimit) != LZMA_OK) return "out of memory";
  std::string problem = pump(stream, in, out, header, sizeof header);
  lzma_end(&stream);
  return problem;
}

// The stream header, then block after block until the index that follows the last one; the
// index and the footer are not needed, the entry's length and CRC are checked by the caller.
std::string decodeXz(util::ByteReader& in, util::BoundedOutput& out, const EntryShape& entry) {
  uint8_t header[LZMA_STREAM_HEADER_SIZE];
  if (!readBytes(in, header, sizeof header)) return "the data ends early";
  lzma_stream_flags flags;
  if (lzma_stream_header_decode(&flags, header) != LZMA_OK) return "bad data";
  while (!out.done()) {
    const int first = in.next();
    if (first < 0) return "the data ends early";
    if (first == 0) return "";  // the index
    std::string problem =
        decodeXzBlock(in, out, static_cast<uint8_t>(first), flags.check, entry.size);
    if (!problem.empty()) return problem;
  }
  return "";
}

}  // namespace zipkit::format
