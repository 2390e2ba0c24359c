// File systems a walk over a disk (SEARCH, CHKDSK) must never go into: the kernel's views of
// processes, devices and settings (/proc, /sys, /dev, cgroups, ...). Their "files" are not files,
// some block or change the machine when read, and /proc alone holds millions of entries. The one
// list of them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace util {

// True for the f_type (statfs) of a pseudo file system.
bool isPseudoFileSystemType(long f_type);
// True for a file-system type name of the mount table ("proc", "devtmpfs", ...).
bool isPseudoFileSystemName(std::string_view name);

// The mount points of pseudo file systems, read once from the mount table (empty when it cannot
// be read), with /proc, /sys and /dev always among them.
class PseudoMounts {
 public:
  static PseudoMounts fromMountTable(const std::string& mountinfo = "/proc/self/mountinfo");
  // Reads mount-table text in the form of /proc/self/mountinfo.
  static PseudoMounts fromText(std::string_view mountinfo);
  bool contains(const std::string& host_path) const { return points_.count(host_path) != 0; }

 private:
  PseudoMounts();
  std::unordered_set<std::string> points_;
};

}  // namespace util
