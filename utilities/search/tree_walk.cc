#include "tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "doslib/dos_name.h"
#include "doslib/wildcard.h"
#include "utilities/common/mount_boundary.h"

namespace search {
namespace {

struct Job {
  std::string relative;      // below the start folder
  std::string dos_relative;  // the same in DOS names
  dev_t parent_device = 0;
};

// The folders reached so far, by device and inode, in shards so that readers rarely wait.
class Visited {
 public:
  // True the first time a folder is seen.
  bool firstVisit(dev_t device, ino_t inode) {
    Shard& shard = shards_[(inode ^ device) % kShards];
    std::lock_guard lock(shard.mutex);
    return shard.seen.insert(Key{device, inode}).second;
  }

 private:
  static constexpr size_t kShards = 64;
  struct Key {
    dev_t device;
    ino_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return k.inode * 0x9E3779B97F4A7C15ull ^ k.device; }
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_set<Key, KeyHash> seen;
  };
  Shard shards_[kShards];
};

class Walker {
 public:
  Walker(const std::string& start, const std::string& pattern, const util::PseudoMounts& pseudo,
         WalkProgress& progress, const std::function<void(const std::string&)>& sample)
      : start_(start == "/" ? "" : start),
        boundary_(start),
        pattern_(pattern),
        pseudo_(pseudo),
        progress_(progress),
        sample_(sample) {}

  WalkResult run(int threads) {
    struct stat st {};
    dev_t device = ::stat(start_.empty() ? "/" : start_.c_str(), &st) == 0 ? st.st_dev : 0;
    // The start folder is checked like any other: a different "parent" device makes it so.
    jobs_.push_back({"", "", device + 1});
    std::vector<std::thread> readers;
    for (int i = 1; i < threads; ++i) readers.emplace_back([this] { work(); });
    work();
    for (std::thread& t : readers) t.join();
    return std::move(result_);
  }

 private:
  void work() {
    std::vector<Found> found;
    std::vector<Skipped> skipped;
    std::vector<Job> children;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty() || busy_ == 0; });
        if (jobs_.empty()) break;
        job = std::move(jobs_.back());
        jobs_.pop_back();
        ++busy_;
      }
      readFolder(job, found, skipped, children);
      bool wake = !children.empty();
      {
        std::lock_guard lock(mutex_);
        for (Job& child : children) jobs_.push_back(std::move(child));
        wake |= --busy_ == 0;
      }
      if (wake) ready_.notify_all();
      children.clear();
    }
    ready_.notify_all();
    std::lock_guard lock(mutex_);
    for (Found& f : found) result_.found.push_back(std::move(f));
    for (Skipped& s : skipped) result_.skipped.push_back(std::move(s));
  }

  void readFolder(const Job& job, std::vector<Found>& found, std::vector<Skipped>& skipped,
                  std::vector<Job>& children) {
    std::string path =
        job.relative.empty() ? (start_.empty() ? "/" : start_) : start_ + "/" + job.relative;
    if (pseudo_.contains(path)) return;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) skipped.push_back({job.relative, job.dos_relative, errno});
      return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !visited_.firstVisit(st.st_dev, st.st_ino)) {
      ::close(fd);
      return;
    }
    // Another mount below the start (a disk of its own, a bind mount of any folder) is not the
    // drive's: it is not searched.
    if (!job.relative.empty() && boundary_.isOtherMount(fd, job.relative)) {
      ::close(fd);
      return;
    }
    if (st.st_dev != job.parent_device) {  // another file system begins here
      struct statfs fs {};
      if (::fstatfs(fd, &fs) == 0 && util::isPseudoFileSystemType(static_cast<long>(fs.f_type))) {
        ::close(fd);
        return;
      }
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      skipped.push_back({job.relative, job.dos_relative, errno});
      return;
    }
    uint64_t sample_due = progress_.folders.fetch_add(1, std::memory_order_relaxed);
    if (sample_ && sample_due % 64 == 0) sample_(path);
    std::string prefix = job.relative.empty() ? "" : job.relative + "/";
    std::string dos_prefix = job.dos_relative.empty() ? "" : job.dos_relative + "\\";
    // The folder's names first: a DOS name may depend on the others (case twins, clashes).
    std::vector<std::string> names;
    std::vector<bool> folders;
    errno = 0;
    while (struct dirent* e = ::readdir(dir)) {
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      unsigned char type = e->d_type;
      if (type == DT_UNKNOWN) {
        struct stat entry {};
        if (::fstatat(fd, name, &entry, AT_SYMLINK_NOFOLLOW) == 0)
          type = S_ISDIR(entry.st_mode) ? DT_DIR : DT_REG;
      }
      names.emplace_back(name);
      folders.push_back(type == DT_DIR);
    }
    if (errno != 0) skipped.push_back({job.relative, job.dos_relative, errno});
    ::closedir(dir);
    const dos::FolderNames table(std::move(names));
    for (size_t i = 0; i < table.size(); ++i) {
      if (folders[i]) {
        children.push_back({prefix + table.hostName(i), dos_prefix + table.dosName(i), st.st_dev});
      } else if (dos::matchesWildcard(pattern_, table.dosName(i))) {
        found.push_back({job.relative, table.hostName(i), job.dos_relative, table.dosName(i)});
        progress_.found.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }

  std::string start_;
  const util::MountBoundary boundary_;
  std::string pattern_;
  const util::PseudoMounts& pseudo_;
  WalkProgress& progress_;
  const std::function<void(const std::string&)>& sample_;
  Visited visited_;

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Job> jobs_;
  int busy_ = 0;
  WalkResult result_;
};

}  // namespace

WalkResult walkTree(const std::string& start, const std::string& pattern, int threads,
                    const util::PseudoMounts& pseudo, WalkProgress& progress,
                    const std::function<void(const std::string&)>& sample_folder) {
  Walker walker(start, pattern, pseudo, progress, sample_folder);
  return walker.run(threads < 1 ? 1 : threads);
}

int defaultThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return n < 1 ? 1 : (n > 16 ? 16 : n);
}

}  // namespace search
