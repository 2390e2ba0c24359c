// File services: folders, deleting, renaming, attributes, opening and creating files, disk space.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "doslib/cp437.h"
#include "doslib/host_entries.h"
#include "doslib/host_fs.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"

namespace dos {
namespace {

bool sameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string parentOf(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// NUL is DOS's bit bucket in every folder: programs write to it to throw output away.
bool isNullDevice(std::string_view dos_path) { return upperCase(baseName(dos_path)) == "NUL"; }

int openNullDevice(int flags, int& fd) {
  fd = open("/dev/null", flags | O_CLOEXEC);
  return fd < 0 ? errorFromErrno(errno) : kOk;
}

// open() that does not wait: a named pipe with nobody at the other end would otherwise hang the
// program (DOS files never block on open). Reads and writes block again afterwards. 0 or errno.
int openWithoutWaiting(HostFs& fs, const std::string& path, int flags, mode_t mode, int& fd) {
  if (const int err = fs.open(path, flags | O_NONBLOCK, mode, fd)) return err;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// Run permission for whoever may read it, as chmod +x would give under the usual umask.
void giveRunPermission(HostFs& fs, const std::string& host_path) {
  if (!host::isProgramName(host_path)) return;
  struct stat st;
  if (fs.stat(host_path, st) != 0 || !S_ISREG(st.st_mode)) return;
  const mode_t mode = st.st_mode | ((st.st_mode & 0444) >> 2);
  if (mode != st.st_mode) fs.changeMode(host_path, mode & 07777);
}

bool isReadOnly(const struct stat& st) {
  return !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// The last component of a DOS path, after any drive prefix and the last separator (a colon
// elsewhere stays in the name, where newNameError refuses it).
std::string_view lastComponent(std::string_view dos_path) {
  if (dos_path.size() >= 2 && dos_path[1] == ':') dos_path.remove_prefix(2);
  const size_t separator = dos_path.find_last_of("\\/");
  return separator == std::string_view::npos ? dos_path : dos_path.substr(separator + 1);
}

// DOS refuses to make an entry whose name holds a wildcard or a character its names cannot hold
// (3), or that names a device (5); the host would make it, and the user could not name it again.
int newNameError(std::string_view dos_path) {
  const std::string_view name = lastComponent(dos_path);
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("*?:\"<>|").find(c) != std::string_view::npos) {
      return kPathNotFound;
    }
  }
  return isDeviceName(name) ? kAccessDenied : kOk;
}

}  // namespace

int System::makeDirectory(std::string_view dos_path) {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  if (target.exists) return kAccessDenied;
  if (const int error = newNameError(dos_path)) return error;
  if (const int err = fs_->makeDirectory(target.host_path)) return errorFromErrno(err, true);
  return kOk;
}

int System::removeDirectory(std::string_view dos_path) {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  struct stat st;
  if (!target.exists || fs_->stat(target.host_path, st, false) != 0 || !S_ISDIR(st.st_mode)) {
    return kPathNotFound;
  }
  for (char letter : drives_.letters()) {
    struct stat current;
    if (fs_->stat(currentHostDirectory(letter), current) == 0 && sameEntry(st, current)) {
      return kCurrentDirectory;
    }
  }
  if (isDriveRoot(target.host_path)) return kAccessDenied;  // never through the drive itself
  if (const int err = fs_->removeDirectory(target.host_path)) return errorFromErrno(err, true);
  return kOk;
}

int System::deleteFile(std::string_view dos_path) {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  struct stat st;
  if (!target.exists || fs_->stat(target.host_path, st, false) != 0) return kFileNotFound;
  // DOS refuses to delete a folder or a read-only file (the host would allow the latter).
  if (S_ISDIR(st.st_mode) || isReadOnly(st)) return kAccessDenied;
  if (const int err = fs_->removeFile(target.host_path)) return errorFromErrno(err);
  return kOk;
}

int System::rename(std::string_view from, std::string_view to) {
  ResolvedPath source, target;
  if (const int error = resolve(from, source)) return error;
  if (const int error = resolve(to, target)) return error;
  if (!source.exists) return kFileNotFound;
  if (source.drive != target.drive) return kNotSameDevice;
  if (isDriveRoot(source.host_path)) return kAccessDenied;
  // "." and ".." are entries of the folder they stand in, never names to change: "WORK\.." would
  // otherwise rename the folder above.
  const std::string_view old_name = lastComponent(from);
  if (old_name == "." || old_name == "..") return kAccessDenied;
  if (const int error = newNameError(to)) return error;
  std::string target_host = target.host_path;
  if (target.exists) {
    // The new name may be the old one in another case ("REN notes.txt NOTES.TXT"), or its
    // alias: that is the same entry, renamed to the name typed, upper case as DOS makes names.
    // Anything else is in the way.
    if (target.host_path != source.host_path) return kAccessDenied;
    target_host = host::join(parentOf(target.host_path), dosNameToHost(foldedName(baseName(to))));
    if (target_host == source.host_path) return kOk;
  }
  if (const int err = fs_->renameNoReplace(source.host_path, target_host)) {
    return errorFromErrno(err, true);
  }
  followRename(source.host_path, target_host);
  return kOk;
}

bool System::isDriveRoot(const std::string& host_path) const {
  struct stat st;
  if (fs_->stat(host_path, st) != 0) return false;
  for (char letter : drives_.letters()) {
    struct stat root;
    if (fs_->stat(drives_.root(letter), root) == 0 && sameEntry(st, root)) return true;
  }
  return false;
}

void System::followRename(const std::string& from, const std::string& to) {
  // A renamed folder may hold the current directory of a drive: keep that directory's text in
  // step (the host's working directory follows the folder by itself).
  for (char letter : drives_.letters()) {
    const std::string current = currentHostDirectory(letter);
    if (!host::isWithin(from, current)) continue;
    const std::string moved = to + current.substr(from.size());
    const std::string& root = drives_.root(letter);
    setDirectory(letter, host::isWithin(root, moved) ? host::relativeTo(root, moved) : "");
  }
}

int System::getAttributes(std::string_view dos_path, int& attributes) const {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  struct stat st;
  if (!target.exists || host::statEntry(*fs_, target.host_path, st) != 0) return kFileNotFound;
  const size_t slash = target.host_path.rfind('/');
  attributes = host::attributesOf(*fs_, target.host_path, target.host_path.substr(slash + 1), st);
  return kOk;
}

int System::setAttributes(std::string_view dos_path, int attributes) {
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  struct stat st;
  if (!target.exists || host::statEntry(*fs_, target.host_path, st) != 0) return kFileNotFound;
  // A drive's own folder has no directory entry in DOS to hold attributes; here a read-only
  // bit would make the whole drive unwritable.
  if (isDriveRoot(target.host_path)) return kAccessDenied;
  const bool is_dir = S_ISDIR(st.st_mode);
  // The directory bit can only be given back as it is; the volume label bit never.
  if ((attributes & ~0x3F) || (attributes & kVolumeLabel) ||
      ((attributes & kDirectory) && !is_dir)) {
    return kAccessDenied;
  }
  const int wanted = attributes & (kHidden | kSystem | kArchive);
  const int stored = host::storedAttributes(*fs_, target.host_path);
  const int implied = S_ISREG(st.st_mode) ? kArchive : 0;
  // Write the extended attribute only when it changes something, so that clearing read-only
  // works on file systems without extended attributes.
  const bool write_bits = stored != wanted && !(stored < 0 && wanted == implied);
  const mode_t old_mode = st.st_mode & 07777;
  const mode_t new_mode = (attributes & kReadOnly) ? (old_mode & ~S_IWUSR) : (old_mode | S_IWUSR);
  const bool change_mode = new_mode != old_mode;
  auto writeText = [&](int value) -> int {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    const int err = fs_->writeAttribute(target.host_path, host::kAttributeName, text);
    if (err == 0) return kOk;
    return err == ENOTSUP ? kAccessDenied : errorFromErrno(err);
  };
  auto writeBits = [&] {
    return writeText(wanted | (attributes & kReadOnly) | (is_dir ? kDirectory : 0));
  };
  // Without privileges the extended attribute of a read-only file cannot be written: the bits
  // go while the file is still (or already) writable, and a failure of the second step undoes
  // the first, so that a refusal leaves the file as it was.
  if (new_mode & S_IWUSR) {
    if (const int err = change_mode ? fs_->changeMode(target.host_path, new_mode) : 0) {
      return errorFromErrno(err);
    }
    if (write_bits) {
      if (const int error = writeBits()) {
        if (change_mode) fs_->changeMode(target.host_path, old_mode);
        return error;
      }
    }
  } else {
    if (write_bits) {
      if (const int error = writeBits()) return error;
    }
    if (const int err = change_mode ? fs_->changeMode(target.host_path, new_mode) : 0) {
      const int error = errorFromErrno(err);
      if (write_bits && stored < 0) fs_->removeAttribute(target.host_path, host::kAttributeName);
      if (write_bits && stored >= 0) writeText(stored);
      return error;
    }
  }
  return kOk;
}

int System::openRead(std::string_view dos_path, int& fd) const {
  if (isNullDevice(dos_path)) return openNullDevice(O_RDONLY, fd);
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  if (!target.exists) return kFileNotFound;
  struct stat st;
  if (fs_->stat(target.host_path, st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  const int err = openWithoutWaiting(*fs_, target.host_path, O_RDONLY, 0, fd);
  return err ? errorFromErrno(err) : kOk;
}

int System::openForWriting(std::string_view dos_path, int flags, int& fd) {
  if (isNullDevice(dos_path)) return openNullDevice(O_WRONLY, fd);
  ResolvedPath target;
  if (const int error = resolve(dos_path, target)) return error;
  if (target.exists) {
    struct stat st;
    // Root may write anything; DOS still refuses a folder or a read-only file.
    if (host::statEntry(*fs_, target.host_path, st) == 0 &&
        (S_ISDIR(st.st_mode) || isReadOnly(st))) {
      return kAccessDenied;
    }
  } else if (const int error = newNameError(dos_path)) {
    return error;
  }
  const bool program = host::isProgramName(target.host_path);
  const int err =
      openWithoutWaiting(*fs_, target.host_path, flags | O_CREAT, program ? 0777 : 0666, fd);
  if (err) return errorFromErrno(err, true);
  if (program) giveRunPermission(*fs_, target.host_path);
  return kOk;
}

int System::create(std::string_view dos_path, int& fd) {
  return openForWriting(dos_path, O_WRONLY | O_TRUNC, fd);
}

int System::openAppend(std::string_view dos_path, int& fd) {
  return openForWriting(dos_path, O_WRONLY | O_APPEND, fd);
}

void System::markProgram(const std::string& host_path) {
  giveRunPermission(realHostFs(), host_path);
}

void System::markCreatedProgram(const std::string& host_path) const {
  giveRunPermission(*fs_, host_path);
}

int System::diskSpace(char letter, DiskSpace& out) const {
  if (letter == 0) letter = current_drive_;
  if (!drives_.isMapped(letter)) return kInvalidDrive;
  struct statvfs vfs;
  if (const int err = fs_->spaceOf(drives_.root(letter), vfs)) return errorFromErrno(err, true);
  const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  out.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * unit;
  out.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * unit;
  // A DOS cluster is the file system's block: 512-byte sectors, as many as fit in it.
  if (unit >= 512 && unit % 512 == 0) {
    out.bytes_per_sector = 512;
    out.sectors_per_cluster = static_cast<uint32_t>(unit / 512);
  } else {
    out.bytes_per_sector = static_cast<uint32_t>(unit);
    out.sectors_per_cluster = 1;
  }
  out.total_clusters = vfs.f_blocks;
  out.free_clusters = vfs.f_bavail;
  return kOk;
}

}  // namespace dos
