#include "utilities/lzh/format/archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "utilities/common/bounded_output.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/macbinary.h"
#include "utilities/lzh/format/method.h"

namespace lzh {
namespace {

// The most that `packed` bytes of a method can expand to. A damaged header is not allowed to
// make us write more. The static-Huffman methods can code a block of 65535 matches of 256
// bytes in 52 bits when every table has one symbol; -lh1- spends at least a bit on a match of
// 60 bytes, the LArc methods 16 bits on 17 or 18 bytes; stored data is as long as it is.
// -pm2- can code a long copy in no bits at all, so it has no such bound.
uint64_t largestOutput(const MethodInfo& method, uint64_t packed) {
  if (method.dictionary_bits == 0) return packed;
  if (std::memcmp(method.id, "lh1", 3) == 0) return packed * 8 * 60;
  if (std::memcmp(method.id, "lz", 2) == 0) return packed * 9 + 64;
  if (std::memcmp(method.id, "pm", 2) == 0) return UINT64_MAX;
  return (packed + 16) * 2600000;
}

constexpr size_t kHeaderWindow = size_t{1} << 16;
constexpr size_t kLargestHeader = size_t{1} << 24;  // a chain of extended headers, at most

// The `n` bytes at `offset` of the archive: in place when it is in memory, else read into
// `buffer`. Null when they cannot be read.
const uint8_t* bytesAt(const util::ArchiveSource& archive, uint64_t offset, size_t n,
                       std::vector<uint8_t>& buffer) {
  if (const uint8_t* memory = archive.direct()) return memory + offset;
  buffer.resize(n);
  return archive.read(offset, buffer.data(), n) == n ? buffer.data() : nullptr;
}

#ifndef LZH_STUB
bool startsWithMethod(const uint8_t* data, size_t size) {
  return size >= 7 && data[0] != 0 && data[2] == '-' && data[6] == '-';
}

// An archive starts at `begin` when a method id stands there (a damaged first header is then
// reported, not skipped); otherwise behind a stub, at the first header that verifies. Searched
// a piece at a time, each piece seen with a header's room beyond it. `end` when there is none.
uint64_t findStart(const util::ArchiveSource& archive, uint64_t begin, uint64_t end,
                   bool& read_error) {
  constexpr size_t kPiece = size_t{1} << 20;
  std::vector<uint8_t> buffer;
  for (uint64_t base = begin; base < end; base += kPiece) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece + kHeaderWindow, end - base));
    const uint8_t* piece = bytesAt(archive, base, n, buffer);
    if (piece == nullptr) {
      read_error = true;
      return end;
    }
    if (base == begin && startsWithMethod(piece, n)) return begin;
    const size_t last = std::min(kPiece, n);
    for (size_t off = base == begin ? 1 : 0; off < last && off + 22 <= n; ++off)
      if (piece[off + 2] == '-' && piece[off + 6] == '-' && looksLikeHeader(piece, n, off))
        return base + off;
  }
  return end;
}
#endif

// Reads the header at `offset` with a window of the archive, widened while the header runs past
// it. `ends_inside` is set when the archive itself ends inside the header.
ParseResult readHeaderAt(const util::ArchiveSource& archive, uint64_t offset, uint64_t end,
                         Header& header, std::string& error, bool& ends_inside) {
  std::vector<uint8_t> buffer;
  for (size_t want = kHeaderWindow;; want *= 4) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(want, end - offset));
    const uint8_t* window = bytesAt(archive, offset, n, buffer);
    if (window == nullptr) {
      error = std::strerror(errno ? errno : EIO);
      return ParseResult::kError;
    }
    error.clear();
    const ParseResult result = parseHeader(window, n, 0, header, error);
    if (result != ParseResult::kError || error != "truncated header") return result;
    if (offset + n >= end) {
      ends_inside = true;
      return result;
    }
    if (want >= kLargestHeader) {
      error = "bad header";  // longer than any archiver writes
      return result;
    }
  }
}

UnpackStatus refused(std::string& error) {
  error = "output refused";
  return UnpackStatus::kBadData;
}

}  // namespace

ArchiveScan scanArchive(const util::ArchiveSource& archive, uint64_t begin, uint64_t end) {
  ArchiveScan scan;
  end = std::min(end, archive.size());
  bool read_error = false;
#ifdef LZH_STUB
  scan.start = begin;  // the stub's trailer says where its archive starts
#else
  scan.start = findStart(archive, begin, end, read_error);
#endif
  if (read_error) {
    scan.error = std::strerror(errno ? errno : EIO);
    return scan;
  }
  if (scan.start == end) {
    // No member at all: an empty archive is one end mark (or nothing).
    uint8_t first = 1;
    scan.found =
        end == begin || (end - begin == 1 && archive.read(begin, &first, 1) == 1 && first == 0);
    scan.start = scan.end = begin;
    if (!scan.found) scan.error = "not an LZH archive";
    return scan;
  }
  scan.found = true;
  uint64_t off = scan.start;
  while (off < end) {  // an archive may end without its end mark
    Header h;
    if (readHeaderAt(archive, off, end, h, scan.error, scan.ends_in_header) != ParseResult::kHeader)
      break;
    h.header_offset += off;
    h.data_offset += off;
    if (h.packed_size > end - h.data_offset) {
      scan.error = "truncated archive";
      scan.members.push_back(h);
      off = end;
      break;
    }
    off = h.data_offset + h.packed_size;
    scan.members.push_back(std::move(h));
  }
  scan.end = off;
  return scan;
}

ArchiveScan scanArchive(const uint8_t* data, size_t size) {
  return scanArchive(util::MemoryArchive(data, size));
}

UnpackStatus unpackMember(const Header& m, util::ByteReader& in, util::ByteSink& out,
                          std::string& error) {
  const MethodInfo* method = findMethod(m.method);
  if (method == nullptr) return UnpackStatus::kUnknownMethod;
  if (method->is_directory) return UnpackStatus::kOk;
  if (m.original_size > largestOutput(*method, m.packed_size)) {
    error = "bad sizes";
    return UnpackStatus::kBadData;
  }
  auto decoder = makeDecoder(*method);
  if (decoder == nullptr) return UnpackStatus::kUnknownMethod;
#ifdef LZH_STUB
  util::BoundedOutput checked(m.original_size, util::crc16ArcStep, &out);  // MacLHA's wrapped
  // files are left to LHARC itself (size)
  const bool decoded = decoder->decode(in, checked, m.original_size, error);
  checked.finish();
  if (!decoded) return UnpackStatus::kBadData;
  if (checked.writeFailed()) return refused(error);
#else
  MacBinaryFilter unwrapped(out, m);
  util::ByteSink& target = m.os_id == 'm' ? static_cast<util::ByteSink&>(unwrapped) : out;
  util::BoundedOutput checked(m.original_size, util::crc16ArcStep, &target);
  const bool decoded = decoder->decode(in, checked, m.original_size, error);
  checked.finish();
  if (!decoded) return UnpackStatus::kBadData;
  if (checked.writeFailed() || (m.os_id == 'm' && !unwrapped.finish())) return refused(error);
#endif
  if (m.has_crc && checked.crc() != m.crc) return UnpackStatus::kCrcError;
  return UnpackStatus::kOk;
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
  util::ByteReader in(util::ByteView(data + m.data_offset, static_cast<size_t>(m.packed_size)));
  util::StringSink sink(out);
  return unpackMember(m, in, sink, error);
}

}  // namespace lzh
