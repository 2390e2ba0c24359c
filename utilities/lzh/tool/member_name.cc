#include "member_name.h"

#include <algorithm>

#include "doslib/cp437.h"
#include "utilities/common/safe_path.h"

namespace lzh::tool {
namespace {

bool isUtf8WithHighBytes(const std::string& s) {
  const bool high = std::any_of(s.begin(), s.end(), [](char c) { return c & 0x80; });
  return high && dos::isValidUtf8(s);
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

}  // namespace lzh::tool
