// Reading member headers. Every field is bounds-checked: the archive may be damaged or hostile.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "doslib/cp437.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/common/dos_time.h"
#include "utilities/common/little_endian.h"
#include "utilities/lzh/format/header.h"
#include "utilities/lzh/format/method.h"

namespace lzh {
namespace {

bool fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// Folder separators of every origin become the DOS '\'.
std::string dosSeparators(const uint8_t* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  for (char& c : s)
    if (c == '/' || static_cast<uint8_t>(c) == 0xFF) c = '\\';
  return s;
}

struct ExtState {
  std::string name, folder;
  bool has_name = false, has_folder = false;
  bool has_header_crc = false;
  size_t header_crc_at = 0;  // offset of the CRC value inside the archive
  uint16_t header_crc = 0;
};

// FILETIME (100 ns ticks since 1601) as Unix seconds.
int64_t fromFileTime(uint64_t ft) { return static_cast<int64_t>(ft / 10000000) - 11644473600LL; }

void applyExtension(uint8_t type, const uint8_t* d, size_t n, size_t at, Header& h, ExtState& st) {
  switch (type) {
    case 0x00:
      if (n >= 2)
        st.has_header_crc = true, st.header_crc = util::readLe16(d), st.header_crc_at = at;
      break;
    case 0x01:
      st.name = dosSeparators(d, n), st.has_name = true;
      break;
    case 0x02:
      st.folder = dosSeparators(d, n), st.has_folder = true;
      break;
    case 0x3F:
      h.comment.assign(reinterpret_cast<const char*>(d), n);
      break;
    case 0x40:
      if (n >= 1) h.dos_attributes = d[0];
      break;
    case 0x41:
      if (n >= 16) h.unix_time = fromFileTime(util::readLe64(d + 8));
      break;
    case 0x42:
      if (n >= 16) h.packed_size = util::readLe64(d), h.original_size = util::readLe64(d + 8);
      break;
    case 0x50:
      if (n >= 2) h.unix_mode = util::readLe16(d);
      break;
    case 0x51:
      if (n >= 4) h.unix_gid = util::readLe16(d), h.unix_uid = util::readLe16(d + 2);
      break;
    case 0x54:
      if (n >= 4) h.unix_time = static_cast<int64_t>(util::readLe32(d));
      break;
    default:
      break;  // comments of other systems, names of users and groups: not needed
  }
}

// Walks the chain of extended headers from `p` (the first size already read) up to `limit`.
// Each ends in the size of the next: two bytes, four in level 3. Returns the offset just past
// the last one.
bool readExtensions(const uint8_t* data, size_t limit, size_t p, uint32_t size, int size_bytes,
                    Header& h, ExtState& st, size_t& end, std::string& error) {
  int count = 0;
  while (size != 0) {
    if (size < 1u + size_bytes) return fail(error, "bad extended header");
    if (size > limit - p) return fail(error, "truncated header");
    if (++count > 1000) return fail(error, "bad extended header");
    applyExtension(data[p], data + p + 1, size - 1u - size_bytes, p + 1, h, st);
    p += size;
    size = size_bytes == 4 ? util::readLe32(data + p - 4) : util::readLe16(data + p - 2);
  }
  end = p;
  return true;
}

// The name field of levels 0 and 1. Amiga LhA keeps a file's comment in it, after a NUL.
std::string classicName(const uint8_t* p, size_t n, Header& h) {
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(p, 0, n));
  if (nul == nullptr) return dosSeparators(p, n);
  h.comment.assign(reinterpret_cast<const char*>(nul + 1), static_cast<size_t>(p + n - nul - 1));
  return dosSeparators(p, static_cast<size_t>(nul - p));
}

void joinPath(Header& h, ExtState& st, const std::string& base_name) {
  std::string name = st.has_name ? st.name : base_name;
  if (!st.has_folder || st.folder.empty()) {
    h.path = name;
    return;
  }
  h.path = st.folder;
  if (h.path.back() != '\\') h.path.push_back('\\');
  h.path += name;
}

// The fields levels 0 and 1 share: the header size byte and its checksum, then bytes 2..21.
bool readClassicBase(const uint8_t* data, size_t size, size_t off, Header& h, std::string& error) {
  size_t hsize = data[off];
  if (hsize < 20) return fail(error, "bad header");
  if (off + 2 + hsize > size) return fail(error, "truncated header");
  unsigned sum = 0;
  for (size_t i = 0; i < hsize; ++i) sum += data[off + 2 + i];
  if ((sum & 0xFF) != data[off + 1]) return fail(error, "bad header checksum");
  h.dos_time = util::readLe32(data + off + 15);
  h.has_dos_time = true;
  h.dos_attributes = data[off + 19];
  return true;
}

bool readLevel0(const uint8_t* data, size_t size, size_t off, Header& h, std::string& error) {
  if (!readClassicBase(data, size, off, h, error)) return false;
  size_t hsize = data[off];
  size_t name_len = data[off + 21];
  if (20 + name_len > hsize) return fail(error, "bad header");
  h.path = classicName(data + off + 22, name_len, h);
  size_t rest = hsize - 20 - name_len;  // the CRC and an optional extended area
  const uint8_t* p = data + off + 22 + name_len;
  if (rest >= 2) h.has_crc = true, h.crc = util::readLe16(p);
  // The optional extended area of LHa for UNIX: 'U', a version byte, time, mode, uid, gid.
  // OS-9/68k LHA ('K') writes the same with the time twice: the last fields are read from the
  // end. PMarc keeps comments there instead.
  const uint8_t* area = p + 2;
  size_t area_size = rest - 2;
  if (rest >= 14 && (area[0] == 'U' || area[0] == 'K') && area[1] == 0 &&
      h.method.compare(0, 3, "-pm") != 0) {
    h.os_id = area[0];
    h.unix_time = static_cast<int64_t>(util::readLe32(area + 2));
    h.unix_mode = util::readLe16(area + area_size - 6);
    h.unix_uid = util::readLe16(area + area_size - 4);
    h.unix_gid = util::readLe16(area + area_size - 2);
  }
  h.header_size = 2 + hsize;
  return true;
}

bool readLevel1(const uint8_t* data, size_t size, size_t off, Header& h, std::string& error) {
  if (!readClassicBase(data, size, off, h, error)) return false;
  size_t hsize = data[off];
  size_t name_len = data[off + 21];
  if (25 + name_len > hsize) return fail(error, "bad header");
  std::string base_name = classicName(data + off + 22, name_len, h);
  h.has_crc = true;
  h.crc = util::readLe16(data + off + 22 + name_len);
  h.os_id = data[off + 24 + name_len];
  ExtState st;
  size_t end = 0;
  if (!readExtensions(data, size, off + 2 + hsize, util::readLe16(data + off + hsize), 2, h, st,
                      end, error))
    return false;
  // In level 1 the packed size counts the extended headers too.
  size_t ext_bytes = end - (off + 2 + hsize);
  if (h.packed_size < ext_bytes) return fail(error, "bad header");
  h.packed_size -= ext_bytes;
  h.header_size = end - off;
  joinPath(h, st, base_name);
  return true;
}

// The checksum of a level 2 or 3 header: a CRC of all of it, its own two bytes taken as zero.
bool checkHeaderCrc(const uint8_t* data, size_t off, size_t total, const ExtState& st,
                    std::string& error) {
  if (!st.has_header_crc) return true;
  uint16_t crc = util::crc16Arc(0, data + off, st.header_crc_at - off);
  const uint8_t zero[2] = {0, 0};
  crc = util::crc16Arc(crc, zero, 2);
  crc = util::crc16Arc(crc, data + st.header_crc_at + 2, off + total - st.header_crc_at - 2);
  return crc == st.header_crc || fail(error, "bad header CRC");
}

// Levels 2 and 3 share the fields from byte 15 to 23: a Unix time, the CRC, the system.
void readNewBase(const uint8_t* data, size_t off, Header& h) {
  h.unix_time = static_cast<int64_t>(util::readLe32(data + off + 15));
  h.has_crc = true;
  h.crc = util::readLe16(data + off + 21);
  h.os_id = data[off + 23];
}

bool readLevel2(const uint8_t* data, size_t size, size_t off, Header& h, std::string& error) {
  size_t total = util::readLe16(data + off);
  if (total < 26) return fail(error, "bad header");
  // LHA for OS-9/68k counts the header without its own size field.
  if (off + 24 <= size && data[off + 23] == 'K') total += 2;
  if (total > size - off) return fail(error, "truncated header");
  readNewBase(data, off, h);
  ExtState st;
  size_t end = 0;
  if (!readExtensions(data, off + total, off + 26, util::readLe16(data + off + 24), 2, h, st, end,
                      error) ||
      !checkHeaderCrc(data, off, total, st, error))
    return false;
  h.header_size = total;
  joinPath(h, st, "");
  return true;
}

#ifndef LZH_STUB  // LHARC s refuses archives of level 3 headers: the stub stays small
// Level 3 (OS/2 LHA): like level 2 with four-byte sizes, the first field giving that width.
bool readLevel3(const uint8_t* data, size_t size, size_t off, Header& h, std::string& error) {
  if (util::readLe16(data + off) != 4) return fail(error, "bad header");
  if (size - off < 32) return fail(error, "truncated header");
  uint32_t total = util::readLe32(data + off + 24);
  if (total < 32) return fail(error, "bad header");
  if (total > size - off) return fail(error, "truncated header");
  readNewBase(data, off, h);
  ExtState st;
  size_t end = 0;
  if (!readExtensions(data, off + total, off + 32, util::readLe32(data + off + 28), 4, h, st, end,
                      error) ||
      !checkHeaderCrc(data, off, total, st, error))
    return false;
  h.header_size = total;
  joinPath(h, st, "");
  return true;
}

#endif

// OS-9/68k LHA stores OS-9 permissions where Unix ones would go: owner and public read, write
// and execute in the low six bits, a folder in bit 7. Public stands for group and others too.
void os9Permissions(Header& h) {
  if (!h.unix_mode) return;
  unsigned os9 = *h.unix_mode;
  unsigned owner = ((os9 & 1) << 2) | (os9 & 2) | ((os9 >> 2) & 1);
  unsigned world = (((os9 >> 3) & 1) << 2) | (((os9 >> 4) & 1) << 1) | ((os9 >> 5) & 1);
  h.unix_mode =
      static_cast<uint16_t>(((os9 & 0x80) ? 0x4000 : 0x8000) | (owner << 6) | (world << 3) | world);
}

// LHa for UNIX keeps a symbolic link as a folder entry named "name|target".
void splitSymlink(Header& h) {
  if (!h.unix_mode || (*h.unix_mode & 0xF000) != 0xA000) return;
  size_t bar = h.path.find('|');
  if (bar == std::string::npos) return;
  h.symlink_target = h.path.substr(bar + 1);
  for (char& c : h.symlink_target)
    if (c == '\\') c = '/';
  h.path.resize(bar);
}

}  // namespace

ParseResult parseHeader(const uint8_t* data, size_t size, size_t off, Header& h,
                        std::string& error) {
  if (off >= size || data[off] == 0) return ParseResult::kEnd;
  if (off + 22 > size) {
    error = "truncated header";
    return ParseResult::kError;
  }
  h = Header{};
  h.header_offset = off;
  h.method.assign(reinterpret_cast<const char*>(data + off + 2), 5);
  h.packed_size = util::readLe32(data + off + 7);
  h.original_size = util::readLe32(data + off + 11);
  h.level = data[off + 20];
  bool ok = false;
  switch (h.level) {
    case 0:
      ok = readLevel0(data, size, off, h, error);
      break;
    case 1:
      ok = readLevel1(data, size, off, h, error);
      break;
    case 2:
      ok = readLevel2(data, size, off, h, error);
      break;
#ifndef LZH_STUB
    case 3:
      ok = readLevel3(data, size, off, h, error);
      break;
#endif
    default:
      error = "unsupported header level " + std::to_string(h.level);
      break;
  }
  if (!ok) return ParseResult::kError;
  if (h.os_id == 'K') os9Permissions(h);
  splitSymlink(h);
  h.data_offset = off + h.header_size;
  return ParseResult::kHeader;
}

bool looksLikeHeader(const uint8_t* data, size_t size, size_t off) {
  if (off + 22 > size || data[off + 2] != '-' || data[off + 6] != '-') return false;
  Header h;
  std::string error;
  if (parseHeader(data, size, off, h, error) != ParseResult::kHeader) return false;
  // A checksum of one byte (or a level 2 header without its CRC) proves little on its own.
  return findMethod(h.method) != nullptr;
}

std::string Header::hostText(std::string_view text) const {
  const bool high = std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
  if (os_id != 'M' && high && dos::isValidUtf8(text)) return std::string(text);
  return dos::dosNameToHost(text);
}

std::string Header::hostPath() const {
  std::string_view stored = path;
  while (!stored.empty() && stored.back() == '\\') stored.remove_suffix(1);  // folder entries
  return hostText(stored);
}

bool Header::isDirectory() const {
  const MethodInfo* m = findMethod(method);
  return m != nullptr && m->is_directory;
}

int64_t Header::modificationTime() const {
  if (unix_time) return *unix_time;
  // A DOS time whose fields make no date counts as none.
  if (!has_dos_time) return 0;
  return static_cast<int64_t>(util::fromDosTime(util::DosTime::fromWord(dos_time)).value_or(0));
}

}  // namespace lzh
