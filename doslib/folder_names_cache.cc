// DOS names of host folders, kept while each folder's change time stays the same.
#include "doslib/folder_names_cache.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "doslib/dos_error.h"

namespace dos {
namespace {

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Changed at least a second before `now`: any later change gets a later change time.
bool settledBefore(const timespec& changed, const timespec& now) {
  return changed.tv_sec + 1 < now.tv_sec ||
         (changed.tv_sec + 1 == now.tv_sec && changed.tv_nsec < now.tv_nsec);
}

}  // namespace

std::shared_ptr<const FolderNames> FolderNamesCache::namesOf(const std::string& dir, int& error) {
  struct stat before;
  if (const int err = fs_.stat(dir, before)) {
    error = errorFromErrno(err, true);
    return nullptr;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = kept_.find(dir);
    if (it != kept_.end() && it->second.device == before.st_dev &&
        it->second.inode == before.st_ino && sameTime(it->second.changed, before.st_ctim)) {
      return it->second.names;
    }
  }
  const timespec started = fs_.now();
  std::vector<std::string> names;
  if (const int err = fs_.readNames(dir, names)) {
    error = errorFromErrno(err, true);
    return nullptr;
  }
  auto table = std::make_shared<const FolderNames>(std::move(names));
  struct stat after;
  const bool settled = fs_.stat(dir, after) == 0 && after.st_dev == before.st_dev &&
                       after.st_ino == before.st_ino && sameTime(after.st_ctim, before.st_ctim) &&
                       settledBefore(after.st_ctim, started);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (settled) {
    if (kept_.size() >= kMostFolders) kept_.clear();
    kept_[dir] = Kept{after.st_dev, after.st_ino, after.st_ctim, table};
  } else {
    kept_.erase(dir);
  }
  return table;
}

}  // namespace dos
