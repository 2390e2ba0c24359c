#include "file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace cmd {

std::optional<FileIdentity> identityOf(const std::string& host_path) {
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> regularFileIdentity(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

bool anySameFile(const std::vector<std::string>& written, const std::vector<std::string>& read) {
  std::vector<FileIdentity> read_ids;
  for (const std::string& path : read) {
    if (auto id = identityOf(path)) read_ids.push_back(*id);
  }
  for (const std::string& path : written) {
    auto id = identityOf(path);
    if (id && std::find(read_ids.begin(), read_ids.end(), *id) != read_ids.end()) return true;
  }
  return false;
}

bool outputIsFile(int fd) {
  auto out = regularFileIdentity(STDOUT_FILENO);
  return out && out == regularFileIdentity(fd);
}

}  // namespace cmd
