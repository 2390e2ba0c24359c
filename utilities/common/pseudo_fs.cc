#include "utilities/common/pseudo_fs.h"

#include <linux/magic.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "utilities/common/mount_boundary.h"

namespace util {
namespace {

// Magic numbers that <linux/magic.h> may lack on older headers.
constexpr long kCgroup2 = 0x63677270, kNsfs = 0x6e736673, kBpf = 0xcafe4a11, kTracefs = 0x74726163,
               kEfivarfs = 0xde5e81e4, kSelinux = 0xf97cff8c, kConfigfs = 0x62656570,
               kFusectl = 0x65735543, kMqueue = 0x19800202, kBinfmt = 0x42494e4d,
               kPstore = 0x6165676C, kSecurityfs = 0x73636673, kDebugfs = 0x64626720;

constexpr long kPseudoTypes[] = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    DEVPTS_SUPER_MAGIC,
    CGROUP_SUPER_MAGIC,
    kCgroup2,
    kNsfs,
    kBpf,
    kTracefs,
    kEfivarfs,
    kSelinux,
    kConfigfs,
    kFusectl,
    kMqueue,
    kBinfmt,
    kPstore,
    kSecurityfs,
    kDebugfs,
    AUTOFS_SUPER_MAGIC,
};

constexpr std::string_view kPseudoNames[] = {
    "proc",       "sysfs",   "devtmpfs",   "devpts", "cgroup",      "cgroup2",
    "securityfs", "debugfs", "tracefs",    "pstore", "bpf",         "configfs",
    "fusectl",    "mqueue",  "hugetlbfs",  "autofs", "binfmt_misc", "efivarfs",
    "selinuxfs",  "nsfs",    "rpc_pipefs", "nfsd",   "devfs",       "usbfs",
};

}  // namespace

bool isPseudoFileSystemType(long f_type) {
  for (long t : kPseudoTypes) {
    if (t == f_type) return true;
  }
  return false;
}

bool isPseudoFileSystemName(std::string_view name) {
  for (std::string_view n : kPseudoNames) {
    if (n == name) return true;
  }
  return false;
}

PseudoMounts::PseudoMounts() : points_{"/proc", "/sys", "/dev"} {}

PseudoMounts PseudoMounts::fromText(std::string_view mountinfo) {
  PseudoMounts mounts;
  std::istringstream lines{std::string(mountinfo)};
  std::string line;
  while (std::getline(lines, line)) {
    // "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext3 /dev/root rw": the mount point is
    // the fifth field, the type the first after the lone "-".
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    size_t dash = 0;
    while (dash < words.size() && words[dash] != "-") ++dash;
    if (words.size() < 5 || dash + 1 >= words.size()) continue;
    if (isPseudoFileSystemName(words[dash + 1]))
      mounts.points_.insert(util::unescapedMountField(words[4]));
  }
  return mounts;
}

PseudoMounts PseudoMounts::fromMountTable(const std::string& mountinfo) {
  std::ifstream in(mountinfo);
  std::stringstream text;
  text << in.rdbuf();
  return fromText(text.str());
}

}  // namespace util
