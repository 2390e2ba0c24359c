#include "archive.h"

#include <cstring>

#include "crc16.h"
#include "method.h"

namespace lzh {
namespace {

// An archive starts at its first byte when a method id stands there (a damaged first header is
// then reported, not skipped); otherwise behind a stub, at the first header that verifies.
size_t findStart(const uint8_t* data, size_t size) {
  if (size >= 7 && data[0] != 0 && data[2] == '-' && data[6] == '-') return 0;
  for (size_t off = 1; off + 22 <= size; ++off)
    if (looksLikeHeader(data, size, off)) return off;
  return size;
}

// The most that `packed` bytes of a method can expand to. A damaged header is not allowed to
// make us allocate more. The static-Huffman methods can code a block of 65535 matches of 256
// bytes in 52 bits when every table has one symbol; -lh1- spends at least a bit on a match of
// 60 bytes; stored data is as long as it is.
uint64_t largestOutput(const MethodInfo& method, uint64_t packed) {
  if (method.dictionary_bits == 0) return packed;
  if (std::memcmp(method.id, "lh1", 3) == 0) return packed * 8 * 60;
  return (packed + 16) * 2600000;
}

}  // namespace

ArchiveScan scanArchive(const uint8_t* data, size_t size) {
  ArchiveScan scan;
  scan.start = findStart(data, size);
  if (scan.start == size) {
    // No member at all: an empty archive is one end mark (or nothing).
    scan.found = size == 0 || (size == 1 && data[0] == 0);
    scan.start = scan.end = 0;
    if (!scan.found) scan.error = "not an LZH archive";
    return scan;
  }
  scan.found = true;
  size_t off = scan.start;
  for (;;) {
    Header h;
    ParseResult r = parseHeader(data, size, off, h, scan.error);
    if (r == ParseResult::kEnd) break;
    if (r == ParseResult::kError) break;
    if (h.packed_size > size - h.data_offset) {
      scan.error = "truncated archive";
      scan.members.push_back(h);
      off = size;
      break;
    }
    off = h.data_offset + h.packed_size;
    scan.members.push_back(std::move(h));
  }
  scan.end = off;
  return scan;
}

UnpackStatus unpackMember(const uint8_t* data, size_t size, const Header& m, std::string& out,
                          std::string& error) {
  out.clear();
  const MethodInfo* method = findMethod(m.method);
  if (method == nullptr) return UnpackStatus::kUnknownMethod;
  if (method->is_directory) return UnpackStatus::kOk;
  if (m.data_offset > size || m.packed_size > size - m.data_offset) {
    error = "truncated data";
    return UnpackStatus::kBadData;
  }
  if (m.original_size > largestOutput(*method, m.packed_size)) {
    error = "bad sizes";
    return UnpackStatus::kBadData;
  }
  out.resize(m.original_size);
  auto decoder = makeDecoder(*method);
  if (!decoder->decode(data + m.data_offset, m.packed_size, reinterpret_cast<uint8_t*>(out.data()),
                       out.size(), error))
    return UnpackStatus::kBadData;
  if (m.has_crc && crc16(0, out.data(), out.size()) != m.crc) return UnpackStatus::kCrcError;
  return UnpackStatus::kOk;
}

}  // namespace lzh
