#include "mount_boundary.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace util {
namespace {

constexpr int kAsIs = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

bool mountIdOf(int fd, const char* name, int flags, unsigned long long& id) {
  struct statx st {};
  if (statx(fd, name, flags, STATX_MNT_ID, &st) != 0 || (st.stx_mask & STATX_MNT_ID) == 0) {
    return false;
  }
  id = st.stx_mnt_id;
  return true;
}

}  // namespace

std::string unescapedMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    bool octal = field[i] == '\\' && i + 3 < field.size();
    for (size_t k = 1; octal && k <= 3; ++k) octal = field[i + k] >= '0' && field[i + k] <= '7';
    if (octal) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::unordered_set<std::string> MountBoundary::mountPoints(const std::string& mountinfo_text) {
  std::unordered_set<std::string> points;
  std::istringstream lines(mountinfo_text);
  std::string line;
  while (std::getline(lines, line)) {
    // mount id, parent id, major:minor, root, mount point, ...
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point)
      points.insert(unescapedMountField(point));
  }
  return points;
}

MountBoundary::MountBoundary(const std::string& root, const std::string& mountinfo) {
  have_mount_id_ = mountIdOf(AT_FDCWD, root.c_str(), AT_NO_AUTOMOUNT, mount_id_);
  if (have_mount_id_) return;
  // The mount table names real paths: the root's own, links resolved, is compared with them.
  char buffer[PATH_MAX];
  std::string real = realpath(root.c_str(), buffer) ? buffer : root;
  if (real != "/") real += '/';
  std::ifstream file(mountinfo);
  std::stringstream text;
  text << file.rdbuf();
  for (const std::string& point : mountPoints(text.str())) {
    if (point.size() > real.size() && point.compare(0, real.size(), real) == 0) {
      points_.insert(point.substr(real.size()));
    }
  }
}

bool MountBoundary::otherMount(int fd, const char* name, int flags,
                               const std::string& relative) const {
  if (!have_mount_id_) return points_.count(relative) != 0;
  unsigned long long id = 0;
  return !mountIdOf(fd, name, flags, id) || id != mount_id_;
}

bool MountBoundary::isOtherMount(int folder_fd, const char* name,
                                 const std::string& relative) const {
  return otherMount(folder_fd, name, kAsIs, relative);
}

bool MountBoundary::isOtherMount(int fd, const std::string& relative) const {
  return otherMount(fd, "", AT_EMPTY_PATH | kAsIs, relative);
}

}  // namespace util
