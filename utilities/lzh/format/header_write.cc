// Writing level 1 and level 2 headers in the form DOS LHA wrote them: OS 'M', DOS names with
// '\' in the stored path, the folder in extended header 0x02 with 0xFF separators.
#include <vector>

#include "utilities/common/crc16_arc.h"
#include "utilities/common/little_endian.h"
#include "utilities/lzh/format/header.h"

namespace lzh {
namespace {

void put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }

// An extended header without its trailing next-size (the caller chains them).
struct Ext {
  uint8_t type;
  std::string data;
};

void splitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) {
    folder.clear();
    name = path;
    return;
  }
  name = path.substr(cut + 1);
  folder = path.substr(0, cut + 1);
  for (char& c : folder)
    if (c == '\\') c = static_cast<char>(0xFF);
}

std::vector<Ext> extensions(const Header& h, const std::string& folder) {
  std::vector<Ext> ext;
  if (!folder.empty()) ext.push_back({0x02, folder});
  if (h.dos_attributes != 0x20)
    ext.push_back({0x40, std::string{static_cast<char>(h.dos_attributes), 0}});
  if (!h.comment.empty()) ext.push_back({0x3F, h.comment});
  if (h.unix_mode)
    ext.push_back({0x50, std::string{static_cast<char>(*h.unix_mode & 0xFF),
                                     static_cast<char>(*h.unix_mode >> 8)}});
  return ext;
}

// The chain: each extended header ends in the size of the next one; the first size is the
// caller's to write.
std::string chain(const std::vector<Ext>& ext) {
  std::string out;
  for (size_t i = 0; i < ext.size(); ++i) {
    put8(out, ext[i].type);
    out += ext[i].data;
    util::appendLe16(out, i + 1 < ext.size() ? ext[i + 1].data.size() + 3 : 0);
  }
  return out;
}

bool writeLevel1(const Header& h, std::string& out, std::string& error) {
  std::string folder, name;
  splitPath(h.path, folder, name);
  std::vector<Ext> ext = extensions(h, folder);
  if (name.size() > 230) {  // the base header's size is one byte
    ext.insert(ext.begin(), {0x01, name});
    name.clear();
  }
  for (const Ext& e : ext) {
    if (e.data.size() + 3 > 0xFFFF) {
      error = "name too long";
      return false;
    }
  }
  std::string ext_bytes = chain(ext);
  std::string base;
  base += h.method;
  util::appendLe32(base, static_cast<uint32_t>(h.packed_size + ext_bytes.size()));
  util::appendLe32(base, static_cast<uint32_t>(h.original_size));
  util::appendLe32(base, h.dos_time);
  put8(base, 0x20);
  put8(base, 1);
  put8(base, name.size());
  base += name;
  util::appendLe16(base, h.crc);
  put8(base, 'M');
  util::appendLe16(base, ext.empty() ? 0 : ext[0].data.size() + 3);
  unsigned sum = 0;
  for (unsigned char c : base) sum += c;
  put8(out, base.size());
  put8(out, sum);
  out += base;
  out += ext_bytes;
  return true;
}

bool writeLevel2(const Header& h, std::string& out, std::string& error) {
  std::string folder, name;
  splitPath(h.path, folder, name);
  std::vector<Ext> ext = {{0x00, std::string(2, '\0')}, {0x01, name}};
  for (Ext& e : extensions(h, folder)) ext.push_back(std::move(e));
  std::string body;
  body += h.method;
  util::appendLe32(body, static_cast<uint32_t>(h.packed_size));
  util::appendLe32(body, static_cast<uint32_t>(h.original_size));
  util::appendLe32(body, static_cast<uint32_t>(h.unix_time.value_or(h.modificationTime())));
  put8(body, 0x20);
  put8(body, 2);
  util::appendLe16(body, h.crc);
  put8(body, 'M');
  util::appendLe16(body, ext[0].data.size() + 3);
  body += chain(ext);
  size_t total = body.size() + 2;
  // A first byte of 0 would read as the end of the archive: pad by one byte.
  if ((total & 0xFF) == 0) body.push_back('\0'), ++total;
  if (total > 0xFFFF) {
    error = "name too long";
    return false;
  }
  std::string header;
  util::appendLe16(header, total);
  header += body;
  // The header CRC sits in the first extended header, just after its type byte.
  uint16_t crc = util::crc16Arc(0, header.data(), header.size());
  header[27] = static_cast<char>(crc & 0xFF);
  header[28] = static_cast<char>(crc >> 8);
  out += header;
  return true;
}

}  // namespace

bool writeHeader(const Header& h, int level, std::string& out, std::string& error) {
  if (h.packed_size > 0xFFFFFFFFu || h.original_size > 0xFFFFFFFFu) {
    error = "file too large for the archive";
    return false;
  }
  if (level == 2) return writeLevel2(h, out, error);
  return writeLevel1(h, out, error);
}

}  // namespace lzh
