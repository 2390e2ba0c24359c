// Host file-system helpers behind the DOS personality.
#include "doslib/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "doslib/attributes.h"
#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/dos_name.h"
#include "doslib/folder_names_cache.h"
#include "doslib/wildcard.h"

namespace dos::host {
namespace {

constexpr const char* kAttributeName = "user.DOSATTRIB";

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

int entryType(const std::string& dir, const std::string& name, bool& is_dir) {
  struct stat st;
  if (!statEntry(join(dir, name), st)) return errorFromErrno(errno, true);
  is_dir = S_ISDIR(st.st_mode);
  return kOk;
}

}  // namespace

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool statEntry(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) == 0) return true;
  // A link may lead to a missing name, through a file (ENOTDIR) or round in a loop (ELOOP): it
  // is still an entry of its own. lstat() answers for the way to the link itself.
  if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) return false;
  return lstat(path.c_str(), &st) == 0;
}

int readNames(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::unique_ptr<DIR, DirCloser> folder(opendir(dir.c_str()));
  if (!folder) return errorFromErrno(errno, true);
  while (const dirent* entry = readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return kOk;
}

int findEntry(FolderNamesCache& cache, const std::string& dir, std::string_view typed,
              std::string& host_name, bool& is_dir, std::string* dos_name) {
  struct stat st;
  // Typed as stored: no need to read the folder.
  const std::string as_typed = dosNameToHost(typed);
  if (statEntry(join(dir, as_typed), st)) {
    host_name = as_typed;
    is_dir = S_ISDIR(st.st_mode);
    if (dos_name) *dos_name = dosNameIn(cache, dir, host_name);
    return kOk;
  }
  if (errno != ENOENT) return errorFromErrno(errno, true);
  const bool is_dos_name = isDosName(typed);
  if (is_dos_name) {
    // A DOS name stored upper case is its own DOS name whatever its neighbours.
    const std::string folded = foldedName(typed);
    const std::string upper = dosNameToHost(folded);
    if (folded != typed && statEntry(join(dir, upper), st)) {
      host_name = upper;
      is_dir = S_ISDIR(st.st_mode);
      if (dos_name) *dos_name = folded;
      return kOk;
    }
  }
  int error = kOk;
  const std::shared_ptr<const FolderNames> table = cache.namesOf(dir, error);
  if (!table) return error;
  size_t found = is_dos_name ? table->findDosName(typed) : FolderNames::npos;
  if (found == FolderNames::npos) found = table->findTypedName(typed);
  if (found == FolderNames::npos) return kFileNotFound;
  host_name = table->hostName(found);
  if (dos_name) *dos_name = table->dosName(found);
  return entryType(dir, host_name, is_dir);
}

std::string dosNameIn(FolderNamesCache& cache, const std::string& dir,
                      const std::string& host_name) {
  NameShape shape = shapeOf(host_name);
  if (shape.kind == NameKind::kDosName) return std::move(shape.dos);
  int error = kOk;
  if (const auto table = cache.namesOf(dir, error)) {
    const size_t found = table->findHostName(host_name);
    if (found != FolderNames::npos) return table->dosName(found);
  }
  // Not (or no longer) there: the DOS name it has alone.
  return shape.kind == NameKind::kLong ? aliasOf(host_name) : std::move(shape.dos);
}

int storedAttributes(const std::string& path) {
  char text[64];
  const ssize_t length = getxattr(path.c_str(), kAttributeName, text, sizeof text - 1);
  if (length <= 0) return -1;
  text[length] = '\0';
  // The text form "0x22"; other programs may add a NUL and more after it.
  char* end = nullptr;
  const long value = std::strtol(text, &end, 16);
  if (end == text || value < 0) return -1;
  return static_cast<int>(value) & (kHidden | kSystem | kArchive);
}

int attributesOf(const std::string& path, std::string_view host_name, const struct stat& st) {
  int attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kDirectory;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
  const int stored = storedAttributes(path);
  if (stored >= 0) {
    attributes |= stored;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= kArchive;  // a file nobody has marked reads as "changed since the last backup"
  }
  // The host's own convention for hidden names.
  if (!host_name.empty() && host_name.front() == '.') attributes |= kHidden;
  return attributes;
}

bool isProgramName(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  const std::string extension = upperCase(name.substr(name.size() - 3));
  return extension == "COM" || extension == "EXE";
}

std::string relativeTo(const std::string& root, const std::string& host_path) {
  if (host_path.size() <= root.size()) return "";
  std::string rest = host_path.substr(root.size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return rest;
}

// rename() that never replaces an existing entry. renameat2 does it in one step; where the file
// system lacks it, a hard link refuses an existing name just as well, and a folder (which cannot
// be linked) is renamed after checking that the name is free.
int renameNoReplace(const std::string& from, const std::string& to, bool in_one_step) {
  if (in_one_step && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (in_one_step && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return 0;
      const int err = errno;
      unlink(to.c_str());
      return err;
    }
    if (errno == EEXIST) return EEXIST;
  }
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string workingDirectory() {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

bool isWithin(const std::string& root, std::string_view path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, root.size()) != root) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

}  // namespace dos::host
