#include "utilities/common/extract_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "doslib/write_all.h"
#include "utilities/common/safe_path.h"

namespace util {
namespace {

std::vector<std::string> components(const std::string& relative) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= relative.size()) {
    size_t to = relative.find('/', from);
    if (to == std::string::npos) to = relative.size();
    if (to > from) parts.push_back(relative.substr(from, to - from));
    from = to + 1;
  }
  return parts;
}

// DOS folds the case of letters (a host name's other bytes must match exactly).
std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// The index key of a name in the folder at `host`; `host` + '\0' alone marks a folder read.
std::string keyOf(const std::string& host, std::string_view name) {
  return host + '\0' + folded(name);
}

// Reads the names of folder `dir_fd` (at `host`) into the index once, by their folded form, the
// first in byte order for each: extracting many files into one folder does not read it each time.
void readNames(int dir_fd, const std::string& host, FolderIndex& index) {
  if (!index.try_emplace(host + '\0').second) return;
  const int copy = dup(dir_fd);
  DIR* folder = copy < 0 ? nullptr : fdopendir(copy);
  if (!folder) {
    if (copy >= 0) close(copy);
    return;
  }
  rewinddir(folder);
  while (const dirent* entry = readdir(folder)) {
    auto [name, added] = index.try_emplace(keyOf(host, entry->d_name), entry->d_name);
    if (!added && name->second > entry->d_name) name->second = entry->d_name;
  }
  closedir(folder);
}

// The entry of folder `dir_fd` (at `host` below the target) that DOS would take `name` for:
// `name` itself when it exists, else the first (in byte order) that differs from it only in
// case. False when none.
bool findAsDos(int dir_fd, const std::string& host, const std::string& name, FolderIndex& index,
               std::string& found, struct stat& st) {
  if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = name;
    return true;
  }
  readNames(dir_fd, host, index);
  const auto known = index.find(keyOf(host, name));
  // Known from an earlier look, but perhaps gone since: the host has the last word.
  if (known == index.end() || fstatat(dir_fd, known->second.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  found = known->second;
  return true;
}

// Notes a name just made in the folder at `host`, once that folder's names have been read.
void remember(const std::string& host, const std::string& name, FolderIndex& index) {
  if (index.count(host + '\0') != 0) index.try_emplace(keyOf(host, name), name);
}

// Opens (or makes) the folders `parts[0..count)` below `dir_fd`, following no link and taking
// an existing folder whatever its case. Returns the last one's fd, or -1 with `error` set and
// `refused` telling a link from a plain failure. `host` gets the path as the host spells it.
int openFolders(int dir_fd, const std::vector<std::string>& parts, size_t count, FolderIndex& index,
                std::string& host, std::string& error, bool& refused) {
  int fd = dup(dir_fd);
  for (size_t i = 0; i < count && fd >= 0; ++i) {
    std::string name;
    struct stat st {};
    if (!findAsDos(fd, host, parts[i], index, name, st)) {
      name = parts[i];
      if (mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot make folder " + host + name + ": " + std::strerror(errno);
        close(fd);
        return -1;
      }
      remember(host, name, index);
    }
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      refused = errno == ELOOP || errno == ENOTDIR;
      error = refused ? "refused: " + host + name + " is a link or not a folder"
                      : "cannot open folder " + host + name + ": " + std::strerror(errno);
    }
    close(fd);
    fd = next;
    host += name + "/";
  }
  return fd;
}

// A new file beside `leaf` in `dir_fd`, created exclusively: a name already taken (a file of the
// user's, a pipe, anything) is passed over, never opened. Fills `temporary`; -1 with errno set.
int createTemporary(int dir_fd, const std::string& leaf, std::string& temporary) {
  // A name at the length limit has no room for the suffix: the temporary takes a shorter stem.
  const std::string stem = leaf.size() > NAME_MAX - 4 ? leaf.substr(0, NAME_MAX - 4) : leaf;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, attempt == 0 ? ".$$$" : ".$%02d", attempt);
    temporary = stem + suffix;
    const int fd = openat(dir_fd, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// rename() that never replaces a file that appeared meanwhile: 0 or an errno.
int renameNoReplace(int dir_fd, const std::string& from, const std::string& to) {
  if (renameat2(dir_fd, from.c_str(), dir_fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails as well when the name is taken.
  if (linkat(dir_fd, from.c_str(), dir_fd, to.c_str(), 0) != 0) return errno;
  unlinkat(dir_fd, from.c_str(), 0);
  return 0;
}

// Puts the finished `temporary` in the place of the existing `leaf`. Renaming onto an existing
// file makes ext4 (and others) write the new data to disk at once, which for thousands of files
// is most of the time spent; so the old file is moved aside to a name of its own, the new one
// takes its name, and the old one goes. Signals are held for all three steps, so an interrupt
// leaves the old file or the whole new one. 0 or an errno.
int replaceWith(int dir_fd, const std::string& temporary, const std::string& leaf) {
  const std::string stem = leaf.size() > NAME_MAX - 4 ? leaf.substr(0, NAME_MAX - 4) : leaf;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".~%02d", attempt);
    const std::string aside = stem + suffix;
    if (renameat2(dir_fd, leaf.c_str(), dir_fd, aside.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      break;  // no RENAME_NOREPLACE here: replace by rename as before
    }
    if (renameat2(dir_fd, temporary.c_str(), dir_fd, leaf.c_str(), RENAME_NOREPLACE) != 0) {
      const int err = errno;
      renameat(dir_fd, aside.c_str(), dir_fd, leaf.c_str());  // the old file back, untouched
      return err;
    }
    unlinkat(dir_fd, aside.c_str(), 0);
    return 0;
  }
  return renameat(dir_fd, temporary.c_str(), dir_fd, leaf.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool EntryFile::write(const uint8_t* data, size_t size) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (dos::writeAll(fd_, data, size)) return true;
  error_ = errno;
  return false;
}

bool EntryFile::commit(mode_t mode, time_t mtime) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  // Never set-user-id and the like. A file system without Unix permissions (a FAT stick) may
  // refuse the change: the file is still whole, so that is no reason to lose it.
  [[maybe_unused]] const int ignored = fchmod(fd_, mode & 0777);
  if (mtime != -1) {
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    futimens(fd_, times);
  }
  if (close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  const dos::HoldInterrupts hold;  // renamed and let go as one step
  if (error_ == 0) {
    if (replacing_) {
      error_ = replaceWith(dir_fd_, temporary_, leaf_);
    } else {
      error_ = renameNoReplace(dir_fd_, temporary_, leaf_);
    }
  }
  if (error_ != 0) {
    discard();
    return false;
  }
  temporary_.clear();
  guard_.disarm();
  close(dir_fd_);
  dir_fd_ = -1;
  return true;
}

void EntryFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (dir_fd_ >= 0) {
    if (!temporary_.empty()) unlinkat(dir_fd_, temporary_.c_str(), 0);
    close(dir_fd_);
  }
  dir_fd_ = -1;
  temporary_.clear();
  guard_.disarm();
}

ExtractWriter::ExtractWriter(std::string target_dir, WriterOptions options)
    : target_(std::move(target_dir)), options_(std::move(options)) {}

ExtractWriter::~ExtractWriter() {
  if (target_fd_ >= 0) close(target_fd_);
}

int ExtractWriter::targetFd(std::string& error) {
  if (target_fd_ < 0) target_fd_ = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (target_fd_ < 0) error = "cannot open " + target_ + ": " + std::strerror(errno);
  return target_fd_;
}

OpenResult ExtractWriter::open(const std::string& entry_relative, EntryFile& file,
                               std::string& error,
                               const std::function<std::string()>& check_before_replace) {
  file.discard();
  std::string relative = entry_relative;
  for (;;) {
    const std::vector<std::string> parts = components(relative);
    for (const std::string& part : parts) {
      if (part == "." || part == "..") {
        error = "refused: " + relative + " leaves the target folder";
        return OpenResult::kRefused;
      }
    }
    if (parts.empty()) {
      error = "empty name";
      return OpenResult::kRefused;
    }
    const int root = targetFd(error);
    if (root < 0) return OpenResult::kFailed;
    std::string host;
    bool refused = false;
    const int dir = openFolders(root, parts, parts.size() - 1, known_, host, error, refused);
    if (dir < 0) return refused ? OpenResult::kRefused : OpenResult::kFailed;

    std::string leaf;
    struct stat st {};
    const bool exists = findAsDos(dir, host, parts.back(), known_, leaf, st);
    if (!exists) {
      leaf = parts.back();
      remember(host, leaf, known_);  // an entry of the same DOS name later finds this one
    }
    const std::string shown = host + leaf;
    auto fail = [&](OpenResult result, std::string why) {
      close(dir);
      error = std::move(why);
      return result;
    };
    if (exists) {
      if (S_ISLNK(st.st_mode))
        return fail(OpenResult::kRefused, "refused: " + shown + " is a link");
      if (S_ISDIR(st.st_mode))
        return fail(OpenResult::kFailed,
                    "cannot write " + shown + ": a folder of that name exists");
      if (!S_ISREG(st.st_mode))
        return fail(OpenResult::kRefused, "refused: " + shown + " is not a regular file");
      // DOS cannot open a read-only file for writing; the host would let its owner (or root).
      if (!(st.st_mode & S_IWUSR)) return fail(OpenResult::kFailed, "is read-only, not replaced");
      ReplaceChoice choice;
      if (options_.replace_all)
        choice.answer = ReplaceAnswer::kYes;
      else if (!options_.replace_none && options_.ask_replace)
        choice = options_.ask_replace(shown);
      if (choice.answer == ReplaceAnswer::kNo) return fail(OpenResult::kSkipped, "");
      if (choice.answer == ReplaceAnswer::kRename) {
        close(dir);
        CleanedName cleaned;
        if (!cleanEntryName(choice.new_name, cleaned, error)) {
          error = "refused: " + error;
          return OpenResult::kRefused;
        }
        relative = cleaned.relative;
        continue;
      }
      if (choice.answer == ReplaceAnswer::kAll) options_.replace_all = true;
      if (check_before_replace) {
        if (std::string problem = check_before_replace(); !problem.empty())
          return fail(OpenResult::kCheckFailed, problem);
      }
    }
    const dos::HoldInterrupts hold;  // created and guarded as one step
    const int fd = createTemporary(dir, leaf, file.temporary_);
    if (fd < 0)
      return fail(OpenResult::kFailed, "cannot create " + shown + ": " + std::strerror(errno));
    file.dir_fd_ = dir;
    file.fd_ = fd;
    file.leaf_ = leaf;
    file.relative_ = shown;
    file.replacing_ = exists;
    file.error_ = 0;
    // Broken off half-way, a cut-short file would pass for a whole one.
    file.guard_.arm(target_ + "/" + host + file.temporary_);
    return OpenResult::kReady;
  }
}

bool ExtractWriter::makeFolder(const std::string& relative, std::string& error) {
  const std::vector<std::string> parts = components(relative);
  for (const std::string& part : parts) {
    if (part == "." || part == "..") {
      error = "refused: " + relative + " leaves the target folder";
      return false;
    }
  }
  const int root = targetFd(error);
  if (root < 0) return false;
  std::string host;
  bool refused = false;
  const int dir = openFolders(root, parts, parts.size(), known_, host, error, refused);
  if (dir < 0) return false;
  close(dir);
  return true;
}

mode_t underUmask(mode_t mode) {
  // Read once: umask() can only be read by setting it, which must not race with other threads.
  static const mode_t mask = [] {
    const mode_t m = umask(022);
    umask(m);
    return m;
  }();
  return mode & ~mask;
}

}  // namespace util
