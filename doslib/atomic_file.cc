#include "doslib/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "doslib/write_all.h"

namespace dos {
namespace {

bool isProgramName(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == "COM" || ext == "EXE";
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicFile::AtomicFile(std::string target_host_path) : target_(std::move(target_host_path)) {}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temp_path_.empty()) unlink(temp_path_.c_str());
}

bool AtomicFile::open(std::string& error) {
  std::string folder = folderOf(target_);
  temp_path_ = folder + "/.tf-XXXXXX";
  const HoldInterrupts hold;  // created and guarded as one step
  fd_ = mkostemp(temp_path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
    temp_path_.clear();
    return false;
  }
  guard_.arm(temp_path_);
  return true;
}

bool AtomicFile::write(const void* data, size_t size, std::string& error) {
  if (dos::writeAll(fd_, data, size)) return true;
  error = std::strerror(errno);
  return false;
}

bool AtomicFile::commit(std::string& error) {
  // The new archive keeps the old one's permissions, or the usual ones for a new file.
  struct stat old {};
  mode_t mode;
  if (stat(target_.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (isProgramName(target_)) mode |= (mode & 0444) >> 2;
  if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0) {
    error = std::strerror(errno);
    return false;
  }
  int rc = close(fd_);
  fd_ = -1;
  if (rc != 0) {
    error = std::strerror(errno);
    return false;
  }
  const HoldInterrupts hold;  // renamed and let go as one step
  if (std::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  committed_ = true;
  guard_.disarm();
  return true;
}

bool readWholeFile(const std::string& host_path, std::string& data, std::string& error) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  data.clear();
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace dos
