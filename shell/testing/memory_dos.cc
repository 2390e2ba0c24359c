#include "memory_dos.h"

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "doslib/host_fs.h"

namespace tf::testing {
namespace {

char upper(char letter) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

std::string driveFolder(char letter) { return std::string("/") + upper(letter); }

dos::DriveMap driveC() {
  dos::DriveMap map;
  map.map('C', driveFolder('C'));
  return map;
}

// The host failure behind a DOS error, as the personality maps it back.
int errnoFor(int dos_error) {
  switch (dos_error) {
    case 0:
      return 0;
    case dos::kFileNotFound:
    case dos::kPathNotFound:
      return ENOENT;
    case dos::kAccessDenied:
      return EACCES;
    case dos::kWriteProtected:
      return EROFS;
    case dos::kDiskFull:
      return ENOSPC;
    case dos::kNotReady:
      return EAGAIN;
    default:
      throw std::logic_error("no host failure stands for DOS error " + std::to_string(dos_error));
  }
}

}  // namespace

MemoryDisk::MemoryDisk() : system((disk.addFolder(driveFolder('C')), driveC()), disk) {}

MemoryDos::MemoryDos() : HostDosServices(MemoryDisk::system) {}

void MemoryDos::addDrive(char letter) {
  if (system.drives().isMapped(upper(letter))) return;
  disk.addFolder(driveFolder(letter));
  system.mapDrive(upper(letter), driveFolder(letter));
}

std::string MemoryDos::hostPathOf(std::string_view dos_path) {
  char letter = system.currentDrive();
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    letter = upper(dos_path[0]);
    dos_path.remove_prefix(2);
  }
  addDrive(letter);
  std::string path = driveFolder(letter);
  for (std::string_view part : dos::host::split(dos_path, "\\/"))
    path = dos::host::join(path, part);
  return path;
}

void MemoryDos::addDirectory(std::string_view dos_path) { disk.addFolder(hostPathOf(dos_path)); }

void MemoryDos::addFile(std::string_view dos_path, std::string_view contents, int attributes) {
  const std::string path = hostPathOf(dos_path);
  disk.addFile(path, contents, (attributes & dos::kReadOnly) ? 0444 : 0644);
  const int kept = attributes & (dos::kHidden | dos::kSystem | dos::kArchive);
  if (kept != dos::kArchive) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", kept);
    disk.writeAttribute(path, "user.DOSATTRIB", text);
  }
}

void MemoryDos::failWith(std::string_view operation, int error) {
  // Which host operations each service depends on.
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kHostSide = {
      {"makeDirectory", {"makeDirectory"}},
      {"removeDirectory", {"removeDirectory"}},
      {"deleteFile", {"removeFile"}},
      {"rename", {"renameNoReplace"}},
      {"setAttributes", {"changeMode", "writeAttribute"}},
      {"changeDirectory", {"changeWorkingDirectory", "access"}},
      {"list", {"readNames"}},
      {"openForReading", {"open"}},
      {"appendToFile", {"write"}},
      {"writeToFile", {"write"}},
      {"diskSpace", {"spaceOf"}},
  };
  for (const auto& [service, host_side] : kHostSide) {
    if (service != operation) continue;
    for (std::string_view host_operation : host_side)
      disk.failWith(host_operation, errnoFor(error));
    return;
  }
  throw std::logic_error("no host operation stands for " + std::string(operation));
}

void MemoryDos::setDiskSpace(char letter, const dos::DiskSpace& space) {
  addDrive(letter);
  uint32_t block = 4096;
  if (space.total_bytes % block != 0 || space.free_bytes % block != 0) block = 1;
  disk.setSpace(driveFolder(letter), space.total_bytes, space.free_bytes, block);
}

bool MemoryDos::exists(std::string_view dos_path) {
  dos::ResolvedPath where;
  return system.resolve(dos_path, where) == 0 && where.exists;
}

bool MemoryDos::isDirectory(std::string_view dos_path) {
  dos::ResolvedPath where;
  return system.resolve(dos_path, where) == 0 && where.exists && disk.isFolder(where.host_path);
}

std::string MemoryDos::contents(std::string_view dos_path) {
  dos::ResolvedPath where;
  if (system.resolve(dos_path, where) != 0 || !where.exists) return "";
  return disk.contents(where.host_path);
}

}  // namespace tf::testing
