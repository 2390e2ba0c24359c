// The host's file system behind one small interface: the DOS personality (system.h) does every
// file operation through a HostFs, so that the same rules run over the real disk (realHostFs())
// and over an in-memory one in tests (memory_host_fs.h). Also the path helpers every program
// shares.
//
// Paths are host paths, absolute, '/'-separated, without "." or ".." parts. Operations that can
// fail return 0 or the errno of the failure, as the POSIX call would have set it.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class HostFs {
 public:
  virtual ~HostFs() = default;

  // stat(), or lstat() when `follow` is false.
  virtual int stat(const std::string& path, struct stat& st, bool follow = true) const = 0;
  // The names of a folder's entries, "." and ".." left out, in the folder's own order.
  virtual int readNames(const std::string& dir, std::vector<std::string>& names) const = 0;
  virtual int makeDirectory(const std::string& path) = 0;
  virtual int removeDirectory(const std::string& path) = 0;
  virtual int removeFile(const std::string& path) = 0;
  // rename() that never replaces an existing entry: EEXIST when `to` exists.
  virtual int renameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int changeMode(const std::string& path, mode_t mode) = 0;
  // Extended attributes (the user.DOSATTRIB text): ENODATA when there is none, ENOTSUP where
  // the file system keeps none.
  virtual int readAttribute(const std::string& path, const char* name,
                            std::string& value) const = 0;
  virtual int writeAttribute(const std::string& path, const char* name, std::string_view value) = 0;
  virtual int removeAttribute(const std::string& path, const char* name) = 0;
  // open(2), close-on-exec: a descriptor the caller reads, writes and closes as any other.
  virtual int open(const std::string& path, int flags, mode_t mode, int& fd) = 0;
  // access(2), for the search permission of a folder.
  virtual int access(const std::string& path, int mode) const = 0;
  virtual int spaceOf(const std::string& path, struct statvfs& space) const = 0;
  // The path with every link resolved; "" when it cannot be.
  virtual std::string realPath(const std::string& path) const = 0;
  // The process's working directory ("" when it is gone), and changing it.
  virtual std::string workingDirectory() const = 0;
  virtual int changeWorkingDirectory(const std::string& path) = 0;
  // The clock the file system stamps its changes with.
  virtual timespec now() const = 0;
};

// The host's own file system.
HostFs& realHostFs();

}  // namespace dos

namespace dos::host {

// `dir` + '/' + `name`, without doubling the slash of "/".
std::string join(const std::string& dir, std::string_view name);

// The pieces of a text between separators (any of `separators`); empty pieces are dropped.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

// True when a name has the DOS extension of a program, .COM or .EXE (any case).
bool isProgramName(std::string_view name);

// The host form of a path below a drive's folder: `host_path` without `root` and the slash after
// it; "" for the root itself.
std::string relativeTo(const std::string& root, const std::string& host_path);

// True when `path` is `root` or lies below it (a whole-component prefix).
bool isWithin(const std::string& root, std::string_view path);

// rename() on the real disk that never replaces an existing entry: 0, or the errno (EEXIST when
// `to` exists). `in_one_step` false tries the fallback alone (for file systems without
// RENAME_NOREPLACE).
int renameNoReplace(const std::string& from, const std::string& to, bool in_one_step = true);

// The real working directory ("" when it cannot be found, e.g. removed under us).
std::string workingDirectory();

}  // namespace dos::host
