// Reading what an archive holds, without extracting it: Convert compares the old archive with
// the new one before it offers to delete the old one, and checks that a file the packer left
// behind is safely in the new archive before it removes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class ArchiveMembers {
 public:
  virtual ~ArchiveMembers() = default;
  // The stored names (CP437, '\' or '/' between folders as stored) of the file members of the
  // ZIP, ARC or LZH archive `dos_path` (folders left out), in archive order. nullopt when the
  // file is missing or cannot be read as an archive of the format its extension names.
  virtual std::optional<std::vector<std::string>> memberNames(std::string_view dos_path) = 0;
  // True when the archive `archive_dos_path` holds a file member whose last name is the last
  // name of the file `file_dos_path` (in any case), of the file's size and with the file's own
  // check value (the CRC-32 a ZIP keeps, the CRC-16 of ARC and LZH). False when it does not, or
  // when either cannot be read.
  virtual bool holdsCopyOf(std::string_view archive_dos_path, std::string_view file_dos_path) = 0;
};

}  // namespace tf
