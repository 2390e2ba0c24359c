// The archiver profile: the command prefixes and program names of the compression method in
// force. Every archive command builds its command lines from it at the moment it runs.
#pragma once

#include <string>

namespace tf {

struct ArchiverProfile {
  std::string compress_command;
  std::string uncompress_command;
  std::string list_command;
  std::string test_command;
  std::string uncompress_program;
  std::string compress_program;
  std::string method_name;
  std::string self_extract_command;

  bool operator==(const ArchiverProfile&) const = default;
};

}  // namespace tf
