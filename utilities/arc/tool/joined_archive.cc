#include "joined_archive.h"

#include <elf.h>

#include <cstring>

namespace arc::tool {

size_t elfEnd(const util::ArchiveSource& data) {
  Elf64_Ehdr header;
  if (data.read(0, reinterpret_cast<uint8_t*>(&header), sizeof header) < sizeof header) return 0;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    return 0;
  }
  const uint64_t end = header.e_shoff + static_cast<uint64_t>(header.e_shnum) * header.e_shentsize;
  return end <= data.size() ? static_cast<size_t>(end) : 0;
}

std::optional<size_t> joinedArchiveStart(const util::ArchiveSource& data) {
  const size_t own_end = elfEnd(data);
  uint8_t start[2];
  if (own_end > 0 && data.read(own_end, start, 2) == 2 && start[0] == arc::kMarker &&
      start[1] >= 1 && start[1] <= 9) {
    return own_end;
  }
  return arc::findJoinedArchive(data, own_end);
}

}  // namespace arc::tool
