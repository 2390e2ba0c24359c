// Telling whether two names, or a name and an open file, are the same file: by device and
// inode, so that a link, a second hard link or another case of the name is seen through.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace cmd {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a host path names (links followed); nothing when there is none.
std::optional<FileIdentity> identityOf(const std::string& host_path);
// The identity of an open regular file; nothing for a terminal, a pipe or a device, where
// reading and writing the same thing loses nothing.
std::optional<FileIdentity> regularFileIdentity(int fd);

// True when some file of `written` is also one of `read` (host paths).
bool anySameFile(const std::vector<std::string>& written, const std::vector<std::string>& read);

// True when standard output is the regular file open as `fd`: a redirection made further up (a
// FOR's, or a parent interpreter's) onto the file about to be read.
bool outputIsFile(int fd);

}  // namespace cmd
