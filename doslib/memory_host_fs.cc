// The in-memory host file system: a tree of nodes, files held in anonymous memory files.
#include "doslib/memory_host_fs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace dos {
namespace {

// A fixed start, so that what tests show is the same on every run: 1 June 2026, 12:00 UTC.
constexpr time_t kStartOfClock = 1780315200;

std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  for (std::string_view part : host::split(path, "/")) parts.emplace_back(part);
  return parts;
}

std::string joinParts(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

bool isWriting(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

}  // namespace

struct MemoryHostFs::Node {
  bool folder = false;
  mode_t mode = 0;
  ino_t inode = 0;
  int64_t modified = 0;  // seconds
  timespec changed{};
  std::map<std::string, std::string> attributes;
  std::vector<std::string> order;  // a folder's entries, in the order they were made
  std::map<std::string, std::unique_ptr<Node>, std::less<>> children;
  int contents = -1;  // a file's memory file

  ~Node() {
    if (contents >= 0) ::close(contents);
  }
};

MemoryHostFs::MemoryHostFs() : root_(std::make_unique<Node>()), clock_{kStartOfClock, 0} {
  root_->folder = true;
  root_->mode = 0755;
  root_->inode = next_inode_++;
  root_->modified = clock_.tv_sec;
  root_->changed = clock_;
  setSpace("/", uint64_t{1} << 30, uint64_t{1} << 29);
}

MemoryHostFs::~MemoryHostFs() = default;

// --- Setting up and looking --------------------------------------------------------------------

MemoryHostFs::Node* MemoryHostFs::make(const std::string& path, bool folder, mode_t mode) {
  Node* node = root_.get();
  const std::vector<std::string> parts = partsOf(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    auto it = node->children.find(parts[i]);
    if (it == node->children.end()) {
      auto child = std::make_unique<Node>();
      child->folder = !last || folder;
      child->mode = child->folder && !last ? 0755 : mode;
      child->inode = next_inode_++;
      child->modified = clock_.tv_sec;
      child->changed = clock_;
      if (!child->folder) {
        child->contents = memfd_create(parts[i].c_str(), MFD_CLOEXEC);
        if (child->contents < 0) throw std::runtime_error("memfd_create failed");
      }
      node->order.push_back(parts[i]);
      changed(*node);
      it = node->children.emplace(parts[i], std::move(child)).first;
    }
    node = it->second.get();
  }
  return node;
}

void MemoryHostFs::addFolder(const std::string& path) { make(path, true, 0755); }

void MemoryHostFs::addFile(const std::string& path, std::string_view contents, mode_t mode) {
  Node* node = make(path, false, mode);
  if (node->folder) throw std::logic_error(path + " is a folder");
  if (ftruncate(node->contents, 0) != 0 || pwrite(node->contents, contents.data(), contents.size(),
                                                  0) != static_cast<ssize_t>(contents.size())) {
    throw std::runtime_error("cannot fill " + path);
  }
}

void MemoryHostFs::setModificationTime(const std::string& path, int64_t seconds) {
  int error = 0;
  if (Node* node = find(path, error)) node->modified = seconds;
}

void MemoryHostFs::setSpace(const std::string& path, uint64_t total_bytes, uint64_t free_bytes,
                            uint32_t block) {
  struct statvfs& space = spaces_[joinParts(partsOf(path))];
  space = {};
  space.f_bsize = space.f_frsize = block;
  space.f_blocks = total_bytes / block;
  space.f_bfree = space.f_bavail = free_bytes / block;
  space.f_namemax = 255;
}

void MemoryHostFs::advanceClock(int64_t nanoseconds) {
  const int64_t total = clock_.tv_nsec + nanoseconds % 1'000'000'000;
  clock_.tv_sec += nanoseconds / 1'000'000'000 + total / 1'000'000'000;
  clock_.tv_nsec = total % 1'000'000'000;
}

void MemoryHostFs::failWith(std::string_view operation, int error) {
  if (operation == "write") {
    writes_fail_ = error != 0;
  } else if (error == 0) {
    failures_.erase(std::string(operation));
  } else {
    failures_[std::string(operation)] = error;
  }
}

bool MemoryHostFs::exists(const std::string& path) const {
  int error = 0;
  return find(path, error) != nullptr;
}

bool MemoryHostFs::isFolder(const std::string& path) const {
  int error = 0;
  const Node* node = find(path, error);
  return node && node->folder;
}

std::string MemoryHostFs::contents(const std::string& path) const {
  int error = 0;
  const Node* node = find(path, error);
  if (!node || node->folder) return "";
  struct stat st;
  if (fstat(node->contents, &st) != 0) return "";
  std::string text(static_cast<size_t>(st.st_size), '\0');
  const ssize_t got = pread(node->contents, text.data(), text.size(), 0);
  text.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return text;
}

// --- Finding nodes -----------------------------------------------------------------------------

MemoryHostFs::Node* MemoryHostFs::find(const std::string& path, int& error) const {
  Node* node = root_.get();
  for (const std::string& part : partsOf(path)) {
    if (!node->folder) {
      error = ENOTDIR;
      return nullptr;
    }
    if ((node->mode & S_IXUSR) == 0) {
      error = EACCES;
      return nullptr;
    }
    const auto it = node->children.find(part);
    if (it == node->children.end()) {
      error = ENOENT;
      return nullptr;
    }
    node = it->second.get();
  }
  return node;
}

MemoryHostFs::Node* MemoryHostFs::parentOf(const std::string& path, std::string& name,
                                           int& error) const {
  std::vector<std::string> parts = partsOf(path);
  if (parts.empty()) {
    error = EBUSY;  // the root has no parent to change
    return nullptr;
  }
  name = parts.back();
  parts.pop_back();
  Node* parent = find(joinParts(parts), error);
  if (parent && !parent->folder) {
    error = ENOTDIR;
    return nullptr;
  }
  if (parent && (parent->mode & S_IXUSR) == 0) {
    error = EACCES;
    return nullptr;
  }
  return parent;
}

void MemoryHostFs::changed(Node& node) {
  node.changed = clock_;
  node.modified = clock_.tv_sec;
}

int MemoryHostFs::failure(std::string_view operation) const {
  const auto it = failures_.find(operation);
  return it == failures_.end() ? 0 : it->second;
}

// --- HostFs ------------------------------------------------------------------------------------

int MemoryHostFs::stat(const std::string& path, struct stat& st, bool) const {
  if (const int error = failure("stat")) return error;
  int error = 0;
  const Node* node = find(path, error);
  if (!node) return error;
  st = {};
  st.st_dev = 1;
  st.st_ino = node->inode;
  st.st_mode = (node->folder ? S_IFDIR : S_IFREG) | node->mode;
  st.st_nlink = 1;
  st.st_blksize = 4096;
  if (!node->folder) {
    struct stat memory;
    if (fstat(node->contents, &memory) == 0) st.st_size = memory.st_size;
  }
  st.st_mtim = {static_cast<time_t>(node->modified), 0};
  st.st_atim = st.st_mtim;
  st.st_ctim = node->changed;
  return 0;
}

int MemoryHostFs::readNames(const std::string& dir, std::vector<std::string>& names) const {
  if (const int error = failure("readNames")) return error;
  int error = 0;
  const Node* node = find(dir, error);
  if (!node) return error;
  if (!node->folder) return ENOTDIR;
  if ((node->mode & S_IRUSR) == 0) return EACCES;
  names = node->order;
  return 0;
}

int MemoryHostFs::makeDirectory(const std::string& path) {
  if (const int error = failure("makeDirectory")) return error;
  std::string name;
  int error = 0;
  Node* parent = parentOf(path, name, error);
  if (!parent) return error;
  if (parent->children.count(name)) return EEXIST;
  make(path, true, 0755);
  return 0;
}

int MemoryHostFs::removeDirectory(const std::string& path) {
  if (const int error = failure("removeDirectory")) return error;
  std::string name;
  int error = 0;
  Node* parent = parentOf(path, name, error);
  if (!parent) return error;
  const auto it = parent->children.find(name);
  if (it == parent->children.end()) return ENOENT;
  if (!it->second->folder) return ENOTDIR;
  if (!it->second->children.empty()) return ENOTEMPTY;
  if (working_directory_ == joinParts(partsOf(path))) return EBUSY;
  std::erase(parent->order, name);
  parent->children.erase(it);
  changed(*parent);
  return 0;
}

int MemoryHostFs::removeFile(const std::string& path) {
  if (const int error = failure("removeFile")) return error;
  std::string name;
  int error = 0;
  Node* parent = parentOf(path, name, error);
  if (!parent) return error;
  const auto it = parent->children.find(name);
  if (it == parent->children.end()) return ENOENT;
  if (it->second->folder) return EISDIR;
  std::erase(parent->order, name);
  parent->children.erase(it);  // open descriptors keep the contents, as on a real disk
  changed(*parent);
  return 0;
}

int MemoryHostFs::renameNoReplace(const std::string& from, const std::string& to) {
  if (const int error = failure("renameNoReplace")) return error;
  std::string old_name, new_name;
  int error = 0;
  Node* old_parent = parentOf(from, old_name, error);
  if (!old_parent) return error;
  Node* new_parent = parentOf(to, new_name, error);
  if (!new_parent) return error;
  const auto it = old_parent->children.find(old_name);
  if (it == old_parent->children.end()) return ENOENT;
  if (new_parent->children.count(new_name)) return EEXIST;
  if (it->second->folder && host::isWithin(joinParts(partsOf(from)), joinParts(partsOf(to)))) {
    return EINVAL;  // into itself
  }
  std::unique_ptr<Node> moved = std::move(it->second);
  old_parent->children.erase(it);
  std::erase(old_parent->order, old_name);
  moved->changed = clock_;
  new_parent->order.push_back(new_name);
  new_parent->children.emplace(new_name, std::move(moved));
  changed(*old_parent);
  changed(*new_parent);
  return 0;
}

int MemoryHostFs::changeMode(const std::string& path, mode_t mode) {
  if (const int error = failure("changeMode")) return error;
  int error = 0;
  Node* node = find(path, error);
  if (!node) return error;
  node->mode = mode & 07777;
  node->changed = clock_;
  return 0;
}

int MemoryHostFs::readAttribute(const std::string& path, const char* name,
                                std::string& value) const {
  if (const int error = failure("readAttribute")) return error;
  int error = 0;
  const Node* node = find(path, error);
  if (!node) return error;
  if (!attributes_supported_) return ENOTSUP;
  const auto it = node->attributes.find(name);
  if (it == node->attributes.end()) return ENODATA;
  value = it->second;
  return 0;
}

int MemoryHostFs::writeAttribute(const std::string& path, const char* name,
                                 std::string_view value) {
  if (const int error = failure("writeAttribute")) return error;
  int error = 0;
  Node* node = find(path, error);
  if (!node) return error;
  if (!attributes_supported_) return ENOTSUP;
  node->attributes[name] = std::string(value);
  node->changed = clock_;
  return 0;
}

int MemoryHostFs::removeAttribute(const std::string& path, const char* name) {
  if (const int error = failure("removeAttribute")) return error;
  int error = 0;
  Node* node = find(path, error);
  if (!node) return error;
  if (!attributes_supported_) return ENOTSUP;
  if (node->attributes.erase(name) == 0) return ENODATA;
  node->changed = clock_;
  return 0;
}

int MemoryHostFs::open(const std::string& path, int flags, mode_t mode, int& fd) {
  if (const int error = failure("open")) return error;
  int error = 0;
  Node* node = find(path, error);
  if (!node && error != ENOENT) return error;
  if (node && (flags & O_CREAT) && (flags & O_EXCL)) return EEXIST;
  if (node && node->folder) return EISDIR;
  if (!node) {
    if (!(flags & O_CREAT)) return ENOENT;
    std::string name;
    if (!parentOf(path, name, error)) return error;
    node = make(path, false, mode & ~mode_t{022});
  }
  if (isWriting(flags)) {
    node->modified = clock_.tv_sec;
    if (writes_fail_) {
      // A full disk: the file is there, and takes nothing.
      fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      return fd < 0 ? errno : 0;
    }
  }
  // A descriptor of its own on the memory file, with its own offset and flags.
  const std::string self = "/proc/self/fd/" + std::to_string(node->contents);
  fd = ::open(self.c_str(), (flags & (O_ACCMODE | O_TRUNC | O_APPEND)) | O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int MemoryHostFs::access(const std::string& path, int mode) const {
  if (const int error = failure("access")) return error;
  int error = 0;
  const Node* node = find(path, error);
  if (!node) return error;
  if ((mode & X_OK) && (node->mode & S_IXUSR) == 0) return EACCES;
  if ((mode & R_OK) && (node->mode & S_IRUSR) == 0) return EACCES;
  return 0;
}

int MemoryHostFs::spaceOf(const std::string& path, struct statvfs& space) const {
  if (const int error = failure("spaceOf")) return error;
  int error = 0;
  if (!find(path, error)) return error;
  const std::string where = joinParts(partsOf(path));
  const std::string* best = nullptr;
  for (const auto& [folder, figures] : spaces_) {
    if (host::isWithin(folder, where) && (!best || folder.size() > best->size())) best = &folder;
  }
  space = spaces_.at(*best);
  return 0;
}

std::string MemoryHostFs::realPath(const std::string& path) const {
  int error = 0;
  return find(path, error) ? joinParts(partsOf(path)) : std::string();
}

int MemoryHostFs::changeWorkingDirectory(const std::string& path) {
  if (const int error = failure("changeWorkingDirectory")) return error;
  int error = 0;
  const Node* node = find(path, error);
  if (!node) return error;
  if (!node->folder) return ENOTDIR;
  if ((node->mode & S_IXUSR) == 0) return EACCES;
  working_directory_ = joinParts(partsOf(path));
  return 0;
}

}  // namespace dos
