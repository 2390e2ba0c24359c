// Where a drive's own mount ends. A drive is a host folder; another file system mounted below it,
// or a bind mount of any folder (even of the same file system, so the same device number), is
// not part of that drive, and a walk over the drive must not enter it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace util {

// A field of the mount table with its octal escapes undone: the table writes blanks, tabs,
// newlines and backslashes in names as \ooo.
std::string unescapedMountField(std::string_view field);

class MountBoundary {
 public:
  // The boundary of the mount that holds host folder `root`: the kernel's mount id (statx) where
  // it gives one, else the mount points of the mount table (`mountinfo`, in the form of
  // /proc/self/mountinfo) below `root`.
  explicit MountBoundary(const std::string& root,
                         const std::string& mountinfo = "/proc/self/mountinfo");

  // True when folder `name` of the open folder `folder_fd`, `relative` below the root ('/'
  // between names), lies on another mount than the root (or cannot be asked).
  bool isOtherMount(int folder_fd, const char* name, const std::string& relative) const;
  // The same for an open folder itself.
  bool isOtherMount(int fd, const std::string& relative) const;

  // The mount points of mount-table text (in the form of /proc/self/mountinfo).
  static std::unordered_set<std::string> mountPoints(const std::string& mountinfo_text);

 private:
  bool otherMount(int fd, const char* name, int flags, const std::string& relative) const;

  unsigned long long mount_id_ = 0;
  bool have_mount_id_ = false;
  std::unordered_set<std::string> points_;  // below the root, relative; without a mount id
};

}  // namespace util
