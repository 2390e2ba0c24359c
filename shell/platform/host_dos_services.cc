#include "platform/host_dos_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "doslib/write_all.h"

namespace tf {
namespace {

bool isDriveRoot(const dos::ResolvedPath& resolved) {
  // The DOS form of a root is "C:\"; anything below it is longer.
  return resolved.dos_path.size() <= 3;
}

}  // namespace

char HostDosServices::currentDrive() { return system_.currentDrive(); }

int HostDosServices::currentDirectory(char letter, std::string& directory) {
  return system_.currentDirectory(letter, directory);
}

int HostDosServices::changeDirectory(std::string_view path) {
  return system_.changeDirectory(path);
}

int HostDosServices::setCurrentDrive(char letter) { return system_.setCurrentDrive(letter); }

int HostDosServices::makeDirectory(std::string_view path) { return system_.makeDirectory(path); }

int HostDosServices::removeDirectory(std::string_view path) {
  dos::ResolvedPath resolved;
  int error = system_.resolve(path, resolved);
  if (error != 0) return error;
  if (resolved.exists && isDriveRoot(resolved)) return dos::kAccessDenied;
  return system_.removeDirectory(path);
}

int HostDosServices::deleteFile(std::string_view path) { return system_.deleteFile(path); }

int HostDosServices::rename(std::string_view from, std::string_view to) {
  return system_.rename(from, to);
}

int HostDosServices::getAttributes(std::string_view path, int& attributes) {
  return system_.getAttributes(path, attributes);
}

int HostDosServices::setAttributes(std::string_view path, int attributes) {
  return system_.setAttributes(path, attributes);
}

int HostDosServices::openForReading(std::string_view path) {
  int fd = -1;
  int error = system_.openRead(path, fd);
  if (error != 0) return error;
  struct stat st {};
  bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  close(fd);
  return folder ? dos::kAccessDenied : 0;
}

int HostDosServices::fullPath(std::string_view path, std::string& full) {
  dos::ResolvedPath resolved;
  int error = system_.resolve(path, resolved);
  if (error == 0) full = resolved.dos_path;
  return error;
}

HostDosServices::~HostDosServices() {
  for (const auto& [fd, file] : open_files_) ::close(fd);
}

// DOS refuses to write a read-only file even to its owner (and root ignores the host's bit).
int HostDosServices::writeRefusal(std::string_view path, const dos::ResolvedPath& resolved) {
  int attributes = 0;
  if (resolved.exists && system_.getAttributes(path, attributes) == 0 &&
      (attributes & (dos::kReadOnly | dos::kDirectory)) != 0) {
    return dos::kAccessDenied;
  }
  return 0;
}

int HostDosServices::appendToFile(std::string_view path, std::string_view text) {
  dos::ResolvedPath resolved;
  int error = system_.resolve(path, resolved);
  if (error != 0) return error;
  if (int refusal = writeRefusal(path, resolved)) return refusal;
  int fd = -1;
  if (int err =
          system_.fileSystem().open(resolved.host_path, O_WRONLY | O_APPEND | O_CREAT, 0666, fd)) {
    return dos::errorFromErrno(err);
  }
  error = dos::writeAll(fd, text) ? 0 : dos::errorFromErrno(errno);
  if (::close(fd) != 0 && error == 0) error = dos::errorFromErrno(errno);
  if (error == 0 && !resolved.exists) system_.markCreatedProgram(resolved.host_path);
  return error;
}

int HostDosServices::openForAppending(std::string_view path, int& handle) {
  dos::ResolvedPath resolved;
  int error = system_.resolve(path, resolved);
  if (error != 0) return error;
  if (int refusal = writeRefusal(path, resolved)) return refusal;
  int fd = -1;
  if (int err =
          system_.fileSystem().open(resolved.host_path, O_WRONLY | O_APPEND | O_CREAT, 0666, fd)) {
    return dos::errorFromErrno(err);
  }
  open_files_[fd] = OpenFile{resolved.host_path, !resolved.exists};
  handle = fd;
  return 0;
}

int HostDosServices::writeToFile(int handle, std::string_view text) {
  if (open_files_.count(handle) == 0) return dos::kInvalidHandle;
  return dos::writeAll(handle, text) ? 0 : dos::errorFromErrno(errno);
}

int HostDosServices::closeFile(int handle) {
  auto it = open_files_.find(handle);
  if (it == open_files_.end()) return 0;
  OpenFile file = it->second;
  open_files_.erase(it);
  if (::close(handle) != 0) return dos::errorFromErrno(errno);
  if (file.created) system_.markCreatedProgram(file.host_path);
  return 0;
}

int HostDosServices::list(std::string_view pattern, std::vector<dos::DirEntry>& out) {
  return system_.list(pattern, 0, out);
}

int HostDosServices::diskSpace(char letter, dos::DiskSpace& out) {
  return system_.diskSpace(letter, out);
}

}  // namespace tf
