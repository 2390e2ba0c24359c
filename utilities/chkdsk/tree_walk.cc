#include "tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "doslib/attributes.h"
#include "utilities/common/mount_boundary.h"
#include "utilities/common/pseudo_fs.h"

namespace chkdsk {
namespace {

constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr uint64_t kProgressEvery = 4096;

uint64_t roundedUp(uint64_t bytes, uint64_t unit) { return (bytes + unit - 1) / unit * unit; }

class Walker {
 public:
  Walker(const std::string& root, const WalkOptions& options, dev_t device)
      : root_(root), options_(options), device_(device), boundary_(root) {}

  void run(TreeCounts& out) {
    pending_.push_back("");
    const unsigned threads = std::max(1u, options_.threads);
    std::vector<std::thread> pool;
    std::vector<TreeCounts> parts(threads);
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back([this, &parts, i] { work(parts[i]); });
    work(parts[0]);
    for (std::thread& t : pool) t.join();
    for (TreeCounts& part : parts) {
      out.hidden_files += part.hidden_files, out.hidden_bytes += part.hidden_bytes;
      out.directories += part.directories, out.directory_bytes += part.directory_bytes;
      out.user_files += part.user_files, out.user_bytes += part.user_bytes;
      out.entries += part.entries;
      for (Finding& f : part.findings) out.findings.push_back(std::move(f));
    }
    out.stopped = stopRequested();
    std::sort(out.findings.begin(), out.findings.end(),
              [](const Finding& a, const Finding& b) { return a.relative < b.relative; });
  }

 private:
  bool stopRequested() const { return options_.stop && options_.stop->load(); }

  // Takes folders from the shared list until none is left and none is being read.
  void work(TreeCounts& counts) {
    for (;;) {
      std::string relative;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !pending_.empty() || busy_ == 0; });
        if (pending_.empty()) return;
        relative = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
      }
      std::vector<std::string> subfolders;
      if (!stopRequested()) readFolder(relative, counts, subfolders);
      {
        std::lock_guard lock(mutex_);
        for (std::string& s : subfolders) pending_.push_back(std::move(s));
        --busy_;
      }
      ready_.notify_all();
    }
  }

  void readFolder(const std::string& relative, TreeCounts& counts,
                  std::vector<std::string>& subfolders) {
    const std::string folder = relative.empty() ? root_ : root_ + "/" + relative;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
      if (fd >= 0) close(fd);
      counts.findings.push_back({Fault::kUnreadableFolder, relative});
      return;
    }
    std::string path;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      const std::string entry_relative = relative.empty() ? name : relative + "/" + name;
      countEntry(fd, name, entry_relative, counts, subfolders);
      if (++counts.entries % kProgressEvery == 0) {
        if (stopRequested()) break;
        reportProgress(kProgressEvery);
      }
    }
    closedir(dir);
  }

  void countEntry(int folder_fd, const char* name, const std::string& relative, TreeCounts& counts,
                  std::vector<std::string>& subfolders) {
    struct stat st;
    if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone meanwhile
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      if (fstatat(folder_fd, name, &target, 0) != 0 && errno == ENOENT) {
        counts.findings.push_back({Fault::kBrokenLink, relative});
      }
      ++counts.user_files;  // a link is an entry of its own, never followed
      return;
    }
    int bits = 0;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) bits = storedBits(relative, counts);
    if (S_ISDIR(st.st_mode)) {
      ++counts.directories;
      counts.directory_bytes += roundedUp(std::max<uint64_t>(static_cast<uint64_t>(st.st_size), 1),
                                          options_.allocation_unit);
      // Another file system, or a bind mount of any folder: not the drive's, not entered.
      if (st.st_dev == device_ && !boundary_.isOtherMount(folder_fd, name, relative)) {
        subfolders.push_back(relative);
      }
      return;
    }
    const uint64_t bytes = roundedUp(static_cast<uint64_t>(st.st_size), options_.allocation_unit);
    if (name[0] == '.' || (bits & (dos::kHidden | dos::kSystem)) != 0) {
      ++counts.hidden_files;
      counts.hidden_bytes += bytes;
    } else {
      ++counts.user_files;
      counts.user_bytes += bytes;
    }
  }

  // The hidden and system bits of an entry's record; a malformed record is noted.
  int storedBits(const std::string& relative, TreeCounts& counts) {
    const std::string path = root_ + "/" + relative;
    std::vector<char> value;
    if (!readRecord(path, value)) return 0;  // none, or not supported: nothing to find wrong
    if (!attributeRecordIsWellFormed(value.data(), value.size())) {
      counts.findings.push_back({Fault::kBadAttributeRecord, relative});
      return 0;
    }
    return static_cast<int>(
        std::strtoul(std::string(value.begin(), value.end()).c_str(), nullptr, 16));
  }

  // The whole record, however long: a record longer than a first guess is still one to judge.
  static bool readRecord(const std::string& path, std::vector<char>& value) {
    value.resize(256);
    for (int attempt = 0; attempt < 4; ++attempt) {
      const ssize_t length = lgetxattr(path.c_str(), kAttributeName, value.data(), value.size());
      if (length >= 0) {
        value.resize(static_cast<size_t>(length));
        return true;
      }
      if (errno != ERANGE) return false;
      const ssize_t size = lgetxattr(path.c_str(), kAttributeName, nullptr, 0);
      if (size < 0) return false;
      value.resize(static_cast<size_t>(size) + 1);  // it may grow meanwhile: asked again
    }
    return false;
  }

  void reportProgress(uint64_t more) {
    const uint64_t total = seen_.fetch_add(more) + more;
    if (!options_.progress) return;
    std::unique_lock lock(progress_mutex_, std::try_to_lock);
    if (lock.owns_lock()) options_.progress(total);
  }

  const std::string root_;
  const WalkOptions& options_;
  const dev_t device_;
  const util::MountBoundary boundary_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::string> pending_;
  unsigned busy_ = 0;
  std::atomic<uint64_t> seen_{0};
  std::mutex progress_mutex_;
};

}  // namespace

bool attributeRecordIsWellFormed(const char* value, size_t length) {
  const std::string text(value, strnlen(value, length));
  size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  const size_t digits_from = i;
  while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits_from && i - digits_from <= 8 && i == text.size();
}

int removeAttributeRecord(const std::string& path) {
  return lremovexattr(path.c_str(), kAttributeName) == 0 ? 0 : errno;
}

bool isPseudoFileSystem(const std::string& folder) {
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 &&
         util::isPseudoFileSystemType(static_cast<long>(fs.f_type));
}

bool walkTree(const std::string& root, const WalkOptions& options, TreeCounts& out) {
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  Walker walker(root, options, st.st_dev);
  walker.run(out);
  return true;
}

}  // namespace chkdsk
