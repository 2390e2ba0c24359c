#include "trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "doslib/host_fs.h"
#include "doslib/write_all.h"
#include "drive_safety.h"

namespace format {
namespace {

// mkdir -p with private permissions, as the freedesktop.org Trash standard asks; never a new
// folder in the host's root.
int makeFolders(const std::string& path, std::string& why) {
  std::string built;
  for (std::string_view part : dos::host::split(path, "/")) {
    const bool in_root = built.empty();
    built += "/";
    built += part;
    struct stat st;
    if (in_root && lstat(built.c_str(), &st) != 0) {
      why = "the trash would need a new folder " + built + " in the host's root folder";
      return EACCES;
    }
    if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

dev_t deviceOf(const std::string& path, bool& ok) {
  struct stat st;
  ok = stat(path.c_str(), &st) == 0;
  return ok ? st.st_dev : 0;
}

// The top folder of the file system holding `folder`: the highest ancestor on the same device.
std::string topFolderOf(const std::string& folder) {
  bool ok = false;
  const dev_t device = deviceOf(folder, ok);
  std::string top = folder;
  while (top != "/") {
    const size_t slash = top.rfind('/');
    const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
    bool parent_ok = false;
    if (deviceOf(parent, parent_ok) != device || !parent_ok) break;
    top = parent;
  }
  return top;
}

// The trash at `location`, made when missing, and named by its real path: a trash reached
// through a link must stay reachable when the link itself goes into it.
int fill(const std::string& location, const std::string& top_dir, Trash& out, std::string& why) {
  if (int err = makeFolders(location + "/files", why); err != 0) return err;
  if (int err = makeFolders(location + "/info", why); err != 0) return err;
  out.location = resolved(location);
  out.files = out.location + "/files";
  out.info = out.location + "/info";
  out.top_dir = top_dir;
  return 0;
}

std::string isoLocalTime(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

int writeAll(int fd, const std::string& text) { return dos::writeAll(fd, text) ? 0 : errno; }

// The name for the n-th try: "name", then "name.2", "name.3", ...
std::string candidate(const std::string& name, int attempt) {
  return attempt == 1 ? name : name + "." + std::to_string(attempt);
}

// The trash for `folder`, as trashFor(); `why` only for what errno cannot say.
int findTrash(const std::string& folder, const HomeSources& home, Trash& out, std::string& why) {
  bool ok = false;
  const dev_t device = deviceOf(folder, ok);
  if (!ok) return errno;
  const std::string data_home = dataHome(home, why);
  if (data_home.empty()) return EINVAL;
  const std::string home_trash = data_home + "/Trash";
  // The home trash counts when it, or the nearest folder of its way that exists, is on the
  // folder's file system: the move is then a rename.
  std::string probe = home_trash;
  bool probe_ok = false;
  dev_t probe_device = deviceOf(probe, probe_ok);
  while (!probe_ok && probe.size() > 1) {
    const size_t slash = probe.rfind('/');
    probe = slash == 0 ? "/" : probe.substr(0, slash);
    probe_device = deviceOf(probe, probe_ok);
  }
  if (probe_ok && probe_device == device) return fill(home_trash, "", out, why);
  const std::string top = topFolderOf(folder);
  // Never a new folder in the host's root: there the trash must already be there.
  struct stat st;
  if (top == "/" && stat(("/.Trash-" + std::to_string(getuid())).c_str(), &st) != 0) return EXDEV;
  const std::string location =
      (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(getuid());
  return fill(location, top, out, why);
}

}  // namespace

std::string trashInfoPath(const std::string& path, const std::string& top_dir) {
  std::string_view rest = path;
  if (!top_dir.empty() && dos::host::isWithin(top_dir, path)) {
    rest.remove_prefix(top_dir == "/" ? 1 : top_dir.size() + 1);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : rest) {
    const auto b = static_cast<unsigned char>(ch);
    if (std::isalnum(b) || std::string_view("/-._~").find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string pathOfTrashInfo(const std::string& value, const std::string& top_dir) {
  std::string path;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() &&
        std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
      path += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += value[i];
    }
  }
  if (!path.empty() && path.front() == '/') return path;
  return top_dir.empty() ? path : dos::host::join(top_dir, path);
}

int trashFor(const std::string& folder, const HomeSources& home, Trash& out, std::string& why) {
  const int err = findTrash(folder, home, out, why);
  if (err != 0 && why.empty()) {
    why = err == EXDEV
              ? "your trash is on another file system than the drive"
              : "no trash to keep the old contents in (" + std::string(strerror(err)) + ")";
  }
  return err;
}

int moveToTrash(const Trash& trash, const std::string& path, time_t deletion_time) {
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  const std::string record = "[Trash Info]\nPath=" + trashInfoPath(path, trash.top_dir) +
                             "\nDeletionDate=" + isoLocalTime(deletion_time) + "\n";
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const std::string trashed = candidate(name, attempt);
    const std::string info_path = trash.info + "/" + trashed + ".trashinfo";
    // The record is made first and exclusively: it reserves the name against other programs
    // trashing at the same moment, as the Trash standard asks. Locked until the entry is in
    // place, it is never taken for one a stopped FORMAT left behind.
    const int fd = open(info_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    flock(fd, LOCK_EX);
    int err = writeAll(fd, record);
    if (err == 0) err = dos::host::renameNoReplace(path, trash.files + "/" + trashed);
    if (err != 0) unlink(info_path.c_str());
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return 0;
    if (err != EEXIST) return err;  // EEXIST: a stray entry in files/ without a record
  }
  return EEXIST;
}

int removeStrandedRecords(const Trash& trash, const std::string& drive) {
  constexpr std::string_view kSuffix = ".trashinfo";
  std::vector<std::string> records;
  if (DIR* dir = opendir(trash.info.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix) {
        records.emplace_back(name);
      }
    }
    closedir(dir);
  }
  const std::string real_drive = resolved(drive);
  int removed = 0;
  for (const std::string& record : records) {
    const std::string entry = trash.files + "/" + record.substr(0, record.size() - kSuffix.size());
    const std::string record_path = trash.info + "/" + record;
    struct stat st;
    if (lstat(entry.c_str(), &st) == 0) continue;
    const int fd = open(record_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A FORMAT at work holds its record locked until its entry is in place.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(entry.c_str(), &st) != 0) {
      char text[8192];
      const ssize_t n = read(fd, text, sizeof text);
      const std::string content(text, n > 0 ? static_cast<size_t>(n) : 0);
      const size_t at = content.find("\nPath=");
      const size_t end = content.find('\n', at + 1);
      const std::string path =
          at == std::string::npos || content.rfind("[Trash Info]\n", 0) != 0
              ? std::string()
              : pathOfTrashInfo(content.substr(at + 6, end - at - 6), trash.top_dir);
      const bool of_drive = !path.empty() && (dos::host::isWithin(drive, path) ||
                                              dos::host::isWithin(real_drive, path));
      if (of_drive && path != drive && unlink(record_path.c_str()) == 0) ++removed;
    }
    close(fd);
  }
  return removed;
}

}  // namespace format
