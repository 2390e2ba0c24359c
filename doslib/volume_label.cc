#include "doslib/volume_label.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "doslib/dos_error.h"
#include "doslib/wildcard.h"

namespace dos {
namespace {

constexpr const char* kLabelAttribute = "user.DOSVOLUME";
constexpr size_t kLabelLength = 11;

}  // namespace

std::string volumeLabel(const std::string& drive_root) {
  char text[64];
  const ssize_t length = getxattr(drive_root.c_str(), kLabelAttribute, text, sizeof text);
  if (length <= 0) return "";
  std::string label;
  if (!normaliseVolumeLabel(std::string_view(text, static_cast<size_t>(length)), label)) return "";
  return label;
}

bool normaliseVolumeLabel(std::string_view typed, std::string& label) {
  if (typed.size() > kLabelLength) return false;
  for (char ch : typed) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F || std::strchr("*?/\\|.,;:+=<>[]\"", ch)) return false;
  }
  label = upperCase(typed);
  return true;
}

int setVolumeLabel(const std::string& drive_root, std::string_view label) {
  std::string normal;
  if (!normaliseVolumeLabel(label, normal)) return kAccessDenied;
  if (normal.empty()) {
    if (removexattr(drive_root.c_str(), kLabelAttribute) == 0 || errno == ENODATA) return 0;
    return errorFromErrno(errno);
  }
  if (setxattr(drive_root.c_str(), kLabelAttribute, normal.data(), normal.size(), 0) != 0) {
    return errno == ENOTSUP ? kAccessDenied : errorFromErrno(errno);
  }
  return 0;
}

std::string volumeSerialNumber(const std::string& drive_root) {
  struct stat st;
  struct statvfs fs;
  if (stat(drive_root.c_str(), &st) != 0 || statvfs(drive_root.c_str(), &fs) != 0) return "";
  // FNV-1a over the file system's id and the folder's inode: stable while the folder lives.
  uint64_t hash = 14695981039346656037u;
  for (uint64_t part : {static_cast<uint64_t>(fs.f_fsid), static_cast<uint64_t>(st.st_ino)}) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (part >> (8 * i)) & 0xff;
      hash *= 1099511628211u;
    }
  }
  const auto serial = static_cast<uint32_t>(hash ^ (hash >> 32));
  char text[10];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xffff);
  return text;
}

}  // namespace dos
