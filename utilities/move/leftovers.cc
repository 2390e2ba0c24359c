#include "leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "doslib/host_fs.h"

namespace move {
namespace {

constexpr std::string_view kPrefix = ".MOVE-";

std::string_view kindWord(LeftoverKind kind) { return kind == LeftoverKind::kOld ? "old" : "copy"; }

// The ids MOVE gives: its process number, a dot and a count ("4711.0").
bool isId(std::string_view id) {
  const size_t dot = id.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == id.size()) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i != dot && (id[i] < '0' || id[i] > '9')) return false;
  }
  return true;
}

std::vector<std::string> leftoversIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    Leftover ignored;
    if (parseLeftover(entry->d_name, ignored)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

Tidied tidyOne(const std::string& folder, const std::string& name) {
  Leftover leftover;
  parseLeftover(name, leftover);
  Tidied done{Tidied::Action::kFailed, name, leftover.target, 0};
  const std::string path = dos::host::join(folder, name);
  if (leftover.kind == LeftoverKind::kOld && leftover.target.empty()) {
    done.action = Tidied::Action::kKept;
    return done;
  }
  if (leftover.kind == LeftoverKind::kOld) {
    // Its name free: the move was stopped before the new file took it. Taken: after.
    int err = dos::host::renameNoReplace(path, dos::host::join(folder, leftover.target));
    if (err == 0) {
      done.action = Tidied::Action::kRestored;
      return done;
    }
    if (err != EEXIST) {
      done.error = err;
      return done;
    }
  }
  if (::unlink(path.c_str()) != 0) {
    done.error = errno;
    return done;
  }
  done.action = leftover.kind == LeftoverKind::kOld ? Tidied::Action::kRemovedOld
                                                    : Tidied::Action::kRemovedCopy;
  return done;
}

}  // namespace

std::string leftoverName(LeftoverKind kind, int attempt, std::string_view target) {
  std::string name = std::string(kPrefix) + std::string(kindWord(kind)) + "-" +
                     std::to_string(::getpid()) + "." + std::to_string(attempt);
  if (name.size() + 1 + target.size() <= NAME_MAX) name += "-" + std::string(target);
  return name;
}

bool parseLeftover(std::string_view host_name, Leftover& out) {
  if (host_name.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view rest = host_name.substr(kPrefix.size());
  const size_t kind_end = rest.find('-');
  if (kind_end == std::string_view::npos) return false;
  const std::string_view kind = rest.substr(0, kind_end);
  if (kind != kindWord(LeftoverKind::kCopy) && kind != kindWord(LeftoverKind::kOld)) return false;
  rest.remove_prefix(kind_end + 1);
  const size_t id_end = rest.find('-');
  if (!isId(rest.substr(0, id_end))) return false;
  out.kind = kind == kindWord(LeftoverKind::kOld) ? LeftoverKind::kOld : LeftoverKind::kCopy;
  out.target = id_end == std::string_view::npos ? "" : std::string(rest.substr(id_end + 1));
  return true;
}

FolderClaim::~FolderClaim() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<Tidied> FolderClaim::claim(const std::string& folder, bool hold) {
  std::vector<Tidied> tidied;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return tidied;
  // An exclusive hold means no MOVE is at work here: whatever temporary entry there is, its
  // MOVE has ended without clearing it. A folder that cannot be locked is not tidied at all.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    for (const std::string& name : leftoversIn(folder)) tidied.push_back(tidyOne(folder, name));
  }
  if (!hold) {
    ::close(fd);
    return tidied;
  }
  // Shared from here; waits only while another MOVE tidies (Ctrl-C interrupts the wait).
  ::flock(fd, LOCK_SH);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return tidied;
}

}  // namespace move
