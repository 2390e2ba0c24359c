#include "redirection.h"

#include <fcntl.h>
#include <unistd.h>

#include "devices.h"
#include "messages.h"

namespace cmd {

namespace {

std::string creationError(int error) {
  if (error == dos::kPathNotFound) return msg::kPathNotFound;
  if (error == dos::kInvalidDrive) return msg::kInvalidDrive;
  if (error == dos::kAccessDenied) return msg::kAccessDenied;
  return msg::kFileCreationError;
}

}  // namespace

std::string redirectedFile(const dos::System& system, const Redirection& r) {
  if (deviceOf(r.target) != Device::kNone) return {};
  dos::ResolvedPath resolved;
  if (system.resolve(r.target, resolved) != 0) return {};
  return resolved.host_path;
}

RedirectionScope::RedirectionScope(dos::System& system,
                                   const std::vector<Redirection>& redirections) {
  for (const Redirection& r : redirections) {
    if (!apply(system, r)) return;
  }
}

void RedirectionScope::replace(int target_fd, int new_fd) {
  int& saved = target_fd == STDIN_FILENO ? saved_in_ : saved_out_;
  if (saved < 0) saved = ::fcntl(target_fd, F_DUPFD_CLOEXEC, 10);
  ::dup2(new_fd, target_fd);
  ::close(new_fd);
}

bool RedirectionScope::apply(dos::System& system, const Redirection& r) {
  Device device = deviceOf(r.target);
  if (device == Device::kCon) return true;
  int fd = -1;
  if (actsAsNul(device)) {
    fd = ::open("/dev/null", r.kind == Redirection::kInput ? O_RDONLY : O_WRONLY | O_CLOEXEC);
  } else if (r.kind == Redirection::kInput) {
    int err = system.openRead(r.target, fd);
    if (err != 0) {
      error_ = err == dos::kPathNotFound ? msg::kPathNotFound : msg::kFileNotFound;
      return false;
    }
  } else if (r.kind == Redirection::kOutput) {
    int err = system.create(r.target, fd);
    if (err != 0) {
      error_ = creationError(err);
      return false;
    }
  } else {
    // The personality's own append: a missing file is made as DOS names it, and a read-only
    // file or a folder is refused even where the host would allow writing (root).
    int err = system.openAppend(r.target, fd);
    if (err != 0) {
      error_ = creationError(err);
      return false;
    }
  }
  if (fd < 0) {
    error_ = msg::kFileCreationError;
    return false;
  }
  replace(r.kind == Redirection::kInput ? STDIN_FILENO : STDOUT_FILENO, fd);
  return true;
}

RedirectionScope::~RedirectionScope() {
  if (saved_in_ >= 0) {
    ::dup2(saved_in_, STDIN_FILENO);
    ::close(saved_in_);
  }
  if (saved_out_ >= 0) {
    ::dup2(saved_out_, STDOUT_FILENO);
    ::close(saved_out_);
  }
}

InputScope::InputScope(int fd) {
  saved_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
}

InputScope::~InputScope() {
  if (saved_ >= 0) {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
}

}  // namespace cmd
