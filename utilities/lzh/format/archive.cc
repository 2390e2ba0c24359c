#include "utilities/lzh/format/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "utilities/common/bounded_output.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/macbinary.h"
#include "utilities/lzh/format/method.h"

namespace lzh {
namespace {

bool startsWithMethod(const uint8_t* data, size_t size) {
  return size >= 7 && data[0] != 0 && data[2] == '-' && data[6] == '-';
}

// An archive starts at its first byte when a method id stands there (a damaged first header is
// then reported, not skipped); otherwise behind a stub, at the first header that verifies.
size_t findStart(const uint8_t* data, size_t size) {
  if (startsWithMethod(data, size)) return 0;
  for (size_t off = 1; off + 22 <= size; ++off)
    if (looksLikeHeader(data, size, off)) return off;
  return size;
}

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

bool readAt(int fd, uint64_t offset, uint8_t* buf, size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buf += got, n -= static_cast<size_t>(got), offset += static_cast<uint64_t>(got);
  }
  return true;
}

constexpr size_t kHeaderWindow = size_t{1} << 16;
constexpr size_t kLargestHeader = size_t{1} << 24;  // a chain of extended headers, at most

#ifndef LZH_STUB
// The first header at or after `begin` (a stub is passed over), searched a piece at a time.
uint64_t findStartInFile(int fd, uint64_t begin, uint64_t end, bool& read_error) {
  constexpr size_t kPiece = size_t{1} << 20;
  std::vector<uint8_t> buf;
  for (uint64_t base = begin; base < end; base += kPiece) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece + kHeaderWindow, end - base));
    buf.resize(n);
    if (!readAt(fd, base, buf.data(), n)) {
      read_error = true;
      return end;
    }
    if (base == begin && startsWithMethod(buf.data(), n)) return begin;
    size_t last = std::min<size_t>(kPiece, n);
    for (size_t off = base == begin ? 1 : 0; off < last && off + 22 <= n; ++off)
      if (buf[off + 2] == '-' && buf[off + 6] == '-' && looksLikeHeader(buf.data(), n, off))
        return base + off;
  }
  return end;
}
#endif

UnpackStatus refused(std::string& error) {
  error = "output refused";
  return UnpackStatus::kBadData;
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

ArchiveScan scanArchiveFile(int fd, uint64_t begin, uint64_t end) {
  ArchiveScan scan;
  bool read_error = false;
#ifdef LZH_STUB
  scan.start = begin;  // the stub's trailer says where its archive starts
#else
  scan.start = findStartInFile(fd, begin, end, read_error);
#endif
  if (read_error) {
    scan.error = std::strerror(errno ? errno : EIO);
    return scan;
  }
  if (scan.start == end) {
    uint8_t first = 1;
    scan.found = end == begin || (end - begin == 1 && readAt(fd, begin, &first, 1) && first == 0);
    scan.start = scan.end = begin;
    if (!scan.found) scan.error = "not an LZH archive";
    return scan;
  }
  scan.found = true;
  uint64_t off = scan.start;
  std::vector<uint8_t> buf;
  while (off < end) {
    Header h;
    ParseResult r = ParseResult::kError;
    // A header is read with a window of the file, widened when it runs past it.
    for (size_t want = kHeaderWindow;; want *= 4) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(want, end - off));
      buf.resize(n);
      if (!readAt(fd, off, buf.data(), n)) {
        scan.error = std::strerror(errno ? errno : EIO);
        r = ParseResult::kError;
        break;
      }
      scan.error.clear();
      r = parseHeader(buf.data(), n, 0, h, scan.error);
      if (r != ParseResult::kError || scan.error != "truncated header" || off + n >= end ||
          want >= kLargestHeader)
        break;
    }
    if (r != ParseResult::kHeader) break;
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
