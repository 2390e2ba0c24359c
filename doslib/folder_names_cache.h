// The DOS names of host folders, kept while each folder stays unchanged, so that resolving an
// alias or showing a DOS path does not read a big folder every time.
//
// A folder is known unchanged by its change time (ctime, which every entry made, removed or
// renamed in it moves, and which no program can set back). As git does with its index, a folder
// changed less than a second before it was read is not kept: a change in the same tick of the
// file system's clock would leave the change time as it was.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "doslib/dos_name.h"
#include "doslib/host_fs.h"

namespace dos {

class FolderNamesCache {
 public:
  explicit FolderNamesCache(const HostFs& fs) : fs_(fs) {}
  const HostFs& fileSystem() const { return fs_; }

  // The DOS names of host folder `dir`, read now or kept from before. nullptr with `error` set to
  // the DOS error when the folder cannot be read.
  std::shared_ptr<const FolderNames> namesOf(const std::string& dir, int& error);

 private:
  struct Kept {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::shared_ptr<const FolderNames> names;
  };
  static constexpr size_t kMostFolders = 64;

  const HostFs& fs_;
  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

}  // namespace dos
