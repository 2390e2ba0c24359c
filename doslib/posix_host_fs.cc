// The real host file system: each operation is the POSIX call of the same name.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "doslib/host_fs.h"

namespace dos {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

int result(int status) { return status == 0 ? 0 : errno; }

class PosixHostFs : public HostFs {
 public:
  int stat(const std::string& path, struct stat& st, bool follow) const override {
    return result(follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st));
  }
  int readNames(const std::string& dir, std::vector<std::string>& names) const override {
    names.clear();
    std::unique_ptr<DIR, DirCloser> folder(opendir(dir.c_str()));
    if (!folder) return errno;
    errno = 0;
    while (const dirent* entry = readdir(folder.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    return errno;
  }
  int makeDirectory(const std::string& path) override {
    return result(::mkdir(path.c_str(), 0777));
  }
  int removeDirectory(const std::string& path) override { return result(::rmdir(path.c_str())); }
  int removeFile(const std::string& path) override { return result(::unlink(path.c_str())); }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    return host::renameNoReplace(from, to);
  }
  int changeMode(const std::string& path, mode_t mode) override {
    return result(::chmod(path.c_str(), mode));
  }
  int readAttribute(const std::string& path, const char* name, std::string& value) const override {
    char text[256];
    const ssize_t length = ::getxattr(path.c_str(), name, text, sizeof text);
    if (length < 0) return errno;
    value.assign(text, static_cast<size_t>(length));
    return 0;
  }
  int writeAttribute(const std::string& path, const char* name, std::string_view value) override {
    return result(::setxattr(path.c_str(), name, value.data(), value.size(), 0));
  }
  int removeAttribute(const std::string& path, const char* name) override {
    return result(::removexattr(path.c_str(), name));
  }
  int open(const std::string& path, int flags, mode_t mode, int& fd) override {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
  }
  int access(const std::string& path, int mode) const override {
    return result(::access(path.c_str(), mode));
  }
  int spaceOf(const std::string& path, struct statvfs& space) const override {
    return result(::statvfs(path.c_str(), &space));
  }
  std::string realPath(const std::string& path) const override {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
  }
  std::string workingDirectory() const override { return host::workingDirectory(); }
  int changeWorkingDirectory(const std::string& path) override {
    return result(::chdir(path.c_str()));
  }
  timespec now() const override {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  }
};

}  // namespace

HostFs& realHostFs() {
  static PosixHostFs fs;
  return fs;
}

namespace host {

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

}  // namespace host
}  // namespace dos
