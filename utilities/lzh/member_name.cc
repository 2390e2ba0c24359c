#include "member_name.h"

#include "cp437.h"
#include "safe_path.h"

namespace lharc {
namespace {

bool isUtf8WithHighBytes(const std::string& s) {
  bool high = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    high |= extra > 0;
    i += extra + 1;
  }
  return high;
}

}  // namespace

std::string hostFormOfPath(const lzh::Header& m) {
  std::string path = m.path;
  while (!path.empty() && path.back() == '\\') path.pop_back();  // folder entries
  if (m.os_id != 'M' && isUtf8WithHighBytes(path)) return path;
  return dos::dosNameToHost(path);
}

std::string shownPath(const lzh::Header& m) { return util::printableName(hostFormOfPath(m)); }

std::string lastComponent(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isSpecialFile(const lzh::Header& m) {
  if (!m.unix_mode) return false;
  unsigned type = *m.unix_mode & 0xF000;
  return type != 0 && type != 0x8000 && type != 0x4000;
}

}  // namespace lharc
