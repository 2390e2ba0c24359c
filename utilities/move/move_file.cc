#include "move_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

#include "doslib/dos_messages.h"
#include "doslib/host_fs.h"
#include "doslib/system.h"
#include "doslib/write_all.h"
#include "leftovers.h"

namespace move {
namespace {

volatile std::sig_atomic_t stop_requested = 0;

constexpr size_t kBlock = 1 << 20;

MoveResult fromErrno(int err) {
  switch (err) {
    case 0:
      return MoveResult::kMoved;
    case ENOENT:
      return MoveResult::kNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return MoveResult::kTargetExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return MoveResult::kDiskFull;
    default:
      return MoveResult::kAccessDenied;
  }
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// A temporary file beside the target, removed unless it was put in place.
struct Temporary {
  std::string path;
  bool keep = false;
  ~Temporary() {
    if (!path.empty() && !keep) ::unlink(path.c_str());
  }
};

bool writeAll(int fd, const char* data, size_t size, int& err) {
  if (dos::writeAll(fd, data, size)) return true;
  err = errno;
  return false;
}

// Copies the whole of `in` to `out`. 0, or the errno of the failure (EINTR for a stop request).
int copyData(int in, int out, bool& read_failed) {
  std::vector<char> buffer(kBlock);
  for (;;) {
    if (stop_requested) return EINTR;
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read_failed = true;
      return errno;
    }
    if (n == 0) return 0;
    int err = 0;
    if (!writeAll(out, buffer.data(), static_cast<size_t>(n), err)) return err;
  }
}

// Reads both files from the start and compares them: true when the copy is the source.
bool sameContent(int a, int b, off_t size) {
  std::vector<char> x(kBlock), y(kBlock);
  off_t pos = 0;
  for (;;) {
    ssize_t n = ::pread(a, x.data(), x.size(), pos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    ssize_t got = 0;
    while (got < n) {
      ssize_t m = ::pread(b, y.data() + got, static_cast<size_t>(n - got), pos + got);
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return false;
      got += m;
    }
    if (std::memcmp(x.data(), y.data(), static_cast<size_t>(n)) != 0) return false;
    pos += n;
    if (n == 0) break;
  }
  char extra;
  return pos == size && ::pread(b, &extra, 1, pos) == 0;
}

// The user.* extended attributes (the DOS bits live there); others need privileges or belong
// to the file system.
void copyUserAttributes(int in, int out) {
  ssize_t size = ::flistxattr(in, nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(in, names.data(), names.size());
  for (ssize_t i = 0; i < size;) {
    std::string_view name(names.data() + i);
    i += static_cast<ssize_t>(name.size()) + 1;
    if (name.substr(0, 5) != "user.") continue;
    std::string key(name);
    ssize_t len = ::fgetxattr(in, key.c_str(), nullptr, 0);
    if (len < 0) continue;
    std::vector<char> value(static_cast<size_t>(len) + 1);
    len = ::fgetxattr(in, key.c_str(), value.data(), value.size());
    if (len >= 0) ::fsetxattr(out, key.c_str(), value.data(), static_cast<size_t>(len), 0);
  }
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An existing target the user agreed to replace, renamed beside itself until the move is sure: a
// source that cannot be removed afterwards must leave the old target as it was, not lose it.
// Only where the file system cannot exchange two names in one step (see finishAcross).
class SetAside {
 public:
  // 0, or the errno of the failure. Nothing is set aside when `to` does not exist.
  int take(const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) != 0) return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folderOf(to) + "/" + leftoverName(LeftoverKind::kOld, attempt, nameOf(to));
      int err = dos::host::renameNoReplace(to, name);
      if (err == 0) {
        original_ = to;
        aside_ = name;
        return 0;
      }
      if (err != EEXIST) return err;
    }
    return EEXIST;
  }
  // The move is complete: the old target goes for good.
  void drop() {
    if (!aside_.empty()) ::unlink(aside_.c_str());
    aside_.clear();
  }
  // The move failed: the old target returns to its name.
  ~SetAside() {
    if (!aside_.empty()) ::rename(aside_.c_str(), original_.c_str());
  }

 private:
  std::string original_, aside_;
};

bool exchangeUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

int exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// Removes the source once its copy is at `to`; on failure the copy goes instead. 0 or errno.
int removeSource(const std::string& from) {
  if (::unlink(from.c_str()) == 0) return 0;
  return errno == ENOENT ? EACCES : errno;
}

// Puts the finished temporary file at `to` (an existing target is replaced only on kYes) and
// then removes the source; when the source cannot go, the copy goes instead and a replaced
// target comes back, so that the file is never in two places or none. An existing target is
// swapped with the copy in one step where the file system can: its name is never missing, and
// a MOVE killed half-way leaves only a temporary entry that is safe to remove.
MoveResult finishAcross(Temporary& temp, const std::string& from, const std::string& to,
                        Replace replace) {
  if (replace == Replace::kYes) {
    const int err = exchange(temp.path, to);
    if (err == 0) {  // the temporary name now holds the old target
      syncFolder(folderOf(to));
      const int gone = removeSource(from);
      if (gone == 0) return MoveResult::kMoved;  // ~Temporary removes the old target
      // Back as it was; should that fail, the copy stays at `to` and the old target is kept.
      if (exchange(temp.path, to) != 0) temp.keep = true;
      return fromErrno(gone);
    }
    if (err != ENOENT && !exchangeUnsupported(err)) return fromErrno(err);
  }
  SetAside old_target;
  if (replace == Replace::kYes) {
    if (int err = old_target.take(to); err != 0) return fromErrno(err);
  }
  if (int err = dos::host::renameNoReplace(temp.path, to); err != 0) return fromErrno(err);
  temp.keep = true;
  syncFolder(folderOf(to));
  if (int err = removeSource(from); err != 0) {
    ::unlink(to.c_str());
    return fromErrno(err);
  }
  old_target.drop();
  return MoveResult::kMoved;
}

MoveResult copyLink(const std::string& from, const std::string& to, Replace replace) {
  std::vector<char> target(4096);
  ssize_t n = ::readlink(from.c_str(), target.data(), target.size() - 1);
  if (n < 0) return fromErrno(errno);
  target[static_cast<size_t>(n)] = 0;
  Temporary temp;
  for (int attempt = 0; temp.path.empty(); ++attempt) {
    std::string name = folderOf(to) + "/" + leftoverName(LeftoverKind::kCopy, attempt, nameOf(to));
    if (::symlink(target.data(), name.c_str()) == 0) {
      temp.path = name;
    } else if (errno != EEXIST || attempt == 99) {
      return fromErrno(errno);
    }
  }
  return finishAcross(temp, from, to, replace);
}

// A new empty file beside `to` for its copy, named as a MOVE's temporary entry. The descriptor,
// or -1 with errno set.
int createCopy(const std::string& to, Temporary& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folderOf(to) + "/" + leftoverName(LeftoverKind::kCopy, attempt, nameOf(to));
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      temp.path = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

MoveResult copyAcross(const std::string& from, const struct stat& st, const std::string& to,
                      Replace replace) {
  if (S_ISDIR(st.st_mode)) return MoveResult::kFolderAcross;
  if (S_ISLNK(st.st_mode)) return copyLink(from, to, replace);
  if (!S_ISREG(st.st_mode)) return MoveResult::kAccessDenied;
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.fd < 0) return fromErrno(errno);

  Temporary temp;
  Fd out(createCopy(to, temp));
  if (out.fd < 0) return fromErrno(errno);

  bool read_failed = false;
  int err = copyData(in.fd, out.fd, read_failed);
  if (err == EINTR) return MoveResult::kInterrupted;
  if (err != 0) return read_failed ? MoveResult::kReadError : fromErrno(err);
  if (::fsync(out.fd) != 0) return fromErrno(errno);
  if (!sameContent(in.fd, out.fd, st.st_size)) return MoveResult::kVerifyFailed;

  if (::fchown(out.fd, st.st_uid, st.st_gid) != 0) {
    // Only root may give a file away; the mover keeps it then, as mv does.
  }
  copyUserAttributes(in.fd, out.fd);
  ::fchmod(out.fd, st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.fd, times);
  if (::close(out.fd) != 0) {
    out.fd = -1;
    return MoveResult::kDiskFull;
  }
  out.fd = -1;
  if (stop_requested) return MoveResult::kInterrupted;
  return finishAcross(temp, from, to, replace);
}

bool sameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `src` and `dst` are the lstat() of `from` and of an existing target.
bool sameFileAs(const std::string& from, const struct stat& src, const struct stat& dst) {
  if (sameInode(src, dst)) return true;
  // A link replacing the file it leads to would leave a link to itself, the data gone.
  struct stat resolved {};
  return S_ISLNK(src.st_mode) && ::stat(from.c_str(), &resolved) == 0 && sameInode(resolved, dst);
}

}  // namespace

void requestStop() { stop_requested = 1; }
bool stopRequested() { return stop_requested != 0; }

bool sameFile(const std::string& from, const std::string& to) {
  struct stat src {
  }, dst{};
  if (::lstat(from.c_str(), &src) != 0 || ::lstat(to.c_str(), &dst) != 0) return false;
  return sameFileAs(from, src, dst);
}

MoveResult moveFile(const std::string& from, const std::string& to, Replace replace) {
  struct stat src {};
  if (::lstat(from.c_str(), &src) != 0) return fromErrno(errno);
  struct stat dst {};
  if (::lstat(to.c_str(), &dst) == 0) {  // each name looked at once: 10,000 files, 20,000 calls
    if (sameFileAs(from, src, dst)) return MoveResult::kSameFile;
    if (replace == Replace::kNever) return MoveResult::kTargetExists;
    // DOS never writes over a folder or a read-only file, even when told to replace.
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) return MoveResult::kAccessDenied;
    if (S_ISREG(dst.st_mode) && (dst.st_mode & S_IWUSR) == 0) return MoveResult::kAccessDenied;
  }
  int err = replace == Replace::kNever ? dos::host::renameNoReplace(from, to)
                                       : (::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
  if (err != EXDEV) return fromErrno(err);
  return copyAcross(from, src, to, replace);
}

const char* resultText(MoveResult result) {
  switch (result) {
    case MoveResult::kMoved:
      return "ok";
    case MoveResult::kTargetExists:
      return "File exists";
    case MoveResult::kSameFile:
      return "File cannot be moved onto itself";
    case MoveResult::kNotFound:
      return dos::msg::kFileNotFound;
    case MoveResult::kAccessDenied:
      return dos::msg::kAccessDenied;
    case MoveResult::kDiskFull:
      return dos::msg::kInsufficientDiskSpace;
    case MoveResult::kReadError:
      return "Read fault";
    case MoveResult::kVerifyFailed:
      return "Verify error: copy removed";
    case MoveResult::kFolderAcross:
      return "Cannot move a directory to another drive";
    case MoveResult::kInterrupted:
      return "Interrupted";
  }
  return dos::msg::kAccessDenied;
}

}  // namespace move
