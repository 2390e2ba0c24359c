#include "safe_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace util {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> splitComponents(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (isSeparator(c)) {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Opens (or makes) each folder of `parts` below `dir_fd` without following links; returns the fd
// of the last one, or -1 with `error` set.
int openFolders(int dir_fd, const std::vector<std::string>& parts, size_t count,
                std::string& error) {
  int fd = dup(dir_fd);
  for (size_t i = 0; i < count && fd >= 0; ++i) {
    const char* name = parts[i].c_str();
    if (mkdirat(fd, name, 0777) != 0 && errno != EEXIST) {
      error = "cannot make folder " + parts[i] + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    int next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      error = errno == ELOOP || errno == ENOTDIR
                  ? "refused: " + parts[i] + " is a link or not a folder"
                  : "cannot open folder " + parts[i] + ": " + std::strerror(errno);
    }
    close(fd);
    fd = next;
  }
  return fd;
}

}  // namespace

bool safeEntryPath(std::string_view entry_name, std::string& relative, std::string& reason) {
  relative.clear();
  if (entry_name.empty()) {
    reason = "empty name";
    return false;
  }
  if (entry_name.size() >= 2 && entry_name[1] == ':') {
    reason = "drive letter";
    return false;
  }
  if (isSeparator(entry_name[0])) {
    reason = "absolute path";
    return false;
  }
  for (const std::string& part : splitComponents(entry_name)) {
    if (part == "..") {
      reason = "parent folder (..)";
      return false;
    }
    if (part == ".") continue;
    if (!relative.empty()) relative += '/';
    relative += part;
  }
  if (relative.empty()) {
    reason = "empty name";
    return false;
  }
  return true;
}

std::string printableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      out += (byte < 0x20 || byte == 0x7f) ? '?' : static_cast<char>(byte);
      ++i;
      continue;
    }
    size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 0;
    bool valid = length != 0 && byte < 0xf5 && i + length <= name.size();
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(name[i + k]) & 0xc0) == 0x80;
    }
    // C1 controls (U+0080..U+009F) act on some terminals too.
    if (valid && length == 2 && byte == 0xc2 && static_cast<unsigned char>(name[i + 1]) < 0xa0) {
      valid = false;
    }
    if (valid) {
      out.append(name.substr(i, length));
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

CreateResult createBelow(const std::string& target_dir, const std::string& relative,
                         bool overwrite, int& fd, std::string& error) {
  fd = -1;
  std::vector<std::string> parts = splitComponents(relative);
  for (const std::string& part : parts) {
    if (part == ".." || part == ".") {
      error = "refused: " + relative + " leaves the target folder";
      return CreateResult::kRefused;
    }
  }
  if (parts.empty()) {
    error = "empty name";
    return CreateResult::kRefused;
  }
  int root = open(target_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    error = "cannot open " + target_dir + ": " + std::strerror(errno);
    return CreateResult::kFailed;
  }
  int dir = openFolders(root, parts, parts.size() - 1, error);
  close(root);
  if (dir < 0) return error.rfind("refused", 0) == 0 ? CreateResult::kRefused : CreateResult::kFailed;

  const char* leaf = parts.back().c_str();
  struct stat st {};
  bool exists = fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0;
  CreateResult result = CreateResult::kCreated;
  if (exists && S_ISLNK(st.st_mode)) {
    error = "refused: " + relative + " is a link";
    result = CreateResult::kRefused;
  } else if (exists && S_ISDIR(st.st_mode)) {
    error = "cannot write " + relative + ": a folder of that name exists";
    result = CreateResult::kFailed;
  } else if (exists && !overwrite) {
    result = CreateResult::kExists;
  } else {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exists ? O_TRUNC : O_EXCL);
    fd = openat(dir, leaf, flags, 0666);
    if (fd < 0) {
      error = "cannot create " + relative + ": " + std::strerror(errno);
      result = errno == ELOOP ? CreateResult::kRefused : CreateResult::kFailed;
    }
  }
  close(dir);
  return result;
}

bool makeFoldersBelow(const std::string& target_dir, const std::string& relative,
                      std::string& error) {
  std::vector<std::string> parts = splitComponents(relative);
  for (const std::string& part : parts) {
    if (part == ".." || part == ".") {
      error = "refused: " + relative + " leaves the target folder";
      return false;
    }
  }
  int root = open(target_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    error = "cannot open " + target_dir + ": " + std::strerror(errno);
    return false;
  }
  int dir = openFolders(root, parts, parts.size(), error);
  close(root);
  if (dir < 0) return false;
  close(dir);
  return true;
}

}  // namespace util
