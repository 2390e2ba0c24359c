// The 16 bytes LHARC puts at the very end of a self-extracting program: where the archive
// starts behind the stub, and how to unpack it. Readers of the archive stop at its end mark and
// never see them; the stub reads them from its own end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace lzh::tool {

struct SfxTrailer {
  static constexpr char kMagic[7] = {'T', 'F', 'L', 'H', 'S', 'F', 'X'};  // then 'x' or 'e'
  uint32_t archive_offset = 0;
  uint32_t archive_size = 0;
  bool with_paths = true;  // the /x form keeps folders; the small form unpacks flat

  std::string bytes() const {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(archive_offset >> (8 * i)));
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(archive_size >> (8 * i)));
    s.append(kMagic, 7);
    s.push_back(with_paths ? 'x' : 'e');
    return s;
  }

  // Reads the trailer at the end of `file`; false when there is none.
  bool read(const std::string& file) {
    return file.size() >= 16 && readTail(file.data() + file.size() - 16, file.size());
  }
  // The same from the last 16 bytes `t` of a file of `file_size` bytes.
  bool readTail(const char* t, uint64_t file_size) {
    if (std::memcmp(t + 8, kMagic, 7) != 0) return false;
    archive_offset = archive_size = 0;
    for (int i = 3; i >= 0; --i) {
      archive_offset = (archive_offset << 8) | static_cast<uint8_t>(t[i]);
      archive_size = (archive_size << 8) | static_cast<uint8_t>(t[4 + i]);
    }
    with_paths = t[15] != 'e';
    return archive_offset <= file_size - 16 && archive_size <= file_size - 16 - archive_offset;
  }
};

}  // namespace lzh::tool
