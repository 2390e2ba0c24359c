// LZH member headers: levels 0 to 3 with their extended headers, read (levels 1 and 2 written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lzh {

struct Header {
  std::string method;        // the five-byte id as stored, e.g. "-lh5-"
  uint64_t packed_size = 0;  // bytes of member data (extended headers not counted)
  uint64_t original_size = 0;
  int level = 0;
  uint8_t os_id = 0;  // 'M' MS-DOS, 'U' Unix, 0 generic, ...
  // The path as stored: folder parts and name joined with '\' (DOS form), in the archive's
  // own bytes (CP437 for DOS archives).
  std::string path;
  uint16_t crc = 0;
  bool has_crc = false;  // level 0 headers of folders may lack one
  uint8_t dos_attributes = 0x20;
  std::optional<uint16_t> unix_mode;
  std::optional<uint16_t> unix_uid, unix_gid;
  // Times: levels 0 and 1 keep a DOS local time, level 2 and the Unix extension a Unix time.
  uint32_t dos_time = 0;  // time word low, date word high
  bool has_dos_time = false;
  std::optional<int64_t> unix_time;
  std::string comment;         // an extended header's, or Amiga LhA's after a NUL in the name
  std::string symlink_target;  // for a symbolic link, what it points at ('/' separators)

  // Where the header and the data lie in the archive.
  size_t header_offset = 0;
  size_t header_size = 0;  // bytes from header_offset to the data
  size_t data_offset = 0;

  bool isDirectory() const;
  // The path in host (UTF-8) form with its '\' separators kept: DOS archives hold CP437,
  // archives from Unix systems usually UTF-8 already. A folder's trailing '\' is dropped.
  std::string hostPath() const;
  // Text of the archive's (a path, a comment) in host form, as for the path.
  std::string hostText(std::string_view text) const;
  // The modification time as Unix seconds (DOS time read as local time).
  int64_t modificationTime() const;
};

enum class ParseResult { kHeader, kEnd, kError };

// Reads the header at `offset`. kEnd at the end mark (a zero byte) or at the end of the data;
// kError with `error` filled in for a damaged or truncated header.
ParseResult parseHeader(const uint8_t* data, size_t size, size_t offset, Header& header,
                        std::string& error);

// True when a header whose checksum (level 0/1) or CRC (level 2) verifies starts at `offset`
// (used to find an archive behind a self-extracting stub).
bool looksLikeHeader(const uint8_t* data, size_t size, size_t offset);

// Appends the bytes of a level 1 or level 2 header for `header` (packed_size is the data size).
// False when the header cannot hold the fields (a path too long for the level).
bool writeHeader(const Header& header, int level, std::string& out, std::string& error);

}  // namespace lzh
