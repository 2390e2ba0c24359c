#include "member_name.h"

#include "utilities/common/safe_path.h"

namespace lzh::tool {

std::string shownPath(const lzh::Header& m) { return util::printableName(m.hostPath()); }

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
