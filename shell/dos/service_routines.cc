#include "dos/service_routines.h"

#include <limits>

namespace tf {
namespace {

// DOS reads a name up to its terminating NUL.
std::string_view asciiz(std::string_view text) { return text.substr(0, text.find('\0')); }

int16_t dosStatus(int error) { return static_cast<int16_t>(error); }

int64_t asLong(uint64_t bytes) {
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes > kMax ? kMax : bytes);
}

// The drive letter for DOS's drive number (code AND 31), 0 for the current drive, or -1 when
// the number names no drive letter at all (27 to 31).
int driveLetter(std::string_view drive) {
  int number = drive.empty() ? 0 : static_cast<unsigned char>(drive[0]) & 31;
  if (number == 0) return 0;
  if (number > 26) return -1;
  return 'A' + number - 1;
}

// The body the four path services share; only the operation differs.
template <typename Operation>
void pathService(std::string_view path, int16_t& status, Operation operation) {
  std::string_view name = asciiz(path);
  if (name.empty()) {
    status = 1;
    return;
  }
  status = dosStatus(operation(name));
}

}  // namespace

void DiskSpace(DosServices& dos, std::string_view drive, int64_t& total_bytes, int64_t& free_bytes,
               int16_t& status) {
  int letter = driveLetter(drive);
  dos::DiskSpace space;
  if (letter < 0 || dos.diskSpace(static_cast<char>(letter), space) != 0) {
    status = -1;
    return;
  }
  total_bytes = asLong(space.total_bytes);
  free_bytes = asLong(space.free_bytes);
  status = 0;
}

void FileExists(DosServices& dos, std::string_view name, int16_t& result) {
  std::string_view file = asciiz(name);
  if (dos.openForReading(file) == 0) {
    result = -1;
    return;
  }
  int attributes = 0;
  int error = dos.getAttributes(file, attributes);
  // The name is there but will not open for reading (a folder, say): 0. Otherwise DOS's error,
  // of which only the low four bits were ever kept.
  result = error == 0 ? 0 : dosStatus(error & 15);
}

void GetFileAttr(DosServices& dos, std::string_view name, int16_t& attribute, int16_t& status) {
  int value = 0;
  int error = dos.getAttributes(asciiz(name), value);
  if (error != 0) {
    status = dosStatus(error);
    return;
  }
  attribute = static_cast<int16_t>(value);
  status = -1;
}

void SetFileAttr(DosServices& dos, std::string_view name, int16_t attribute, int16_t& status) {
  int error = dos.setAttributes(asciiz(name), static_cast<uint16_t>(attribute));
  status = error == 0 ? -1 : dosStatus(error);
}

void MakeDirectory(DosServices& dos, std::string_view path, int16_t& status) {
  pathService(path, status, [&](std::string_view p) { return dos.makeDirectory(p); });
}

void ChangeDirectory(DosServices& dos, std::string_view path, int16_t& status) {
  pathService(path, status, [&](std::string_view p) { return dos.changeDirectory(p); });
}

void DeleteFile(DosServices& dos, std::string_view path, int16_t& status) {
  pathService(path, status, [&](std::string_view p) { return dos.deleteFile(p); });
}

void RemoveDirectory(DosServices& dos, std::string_view path, int16_t& status) {
  pathService(path, status, [&](std::string_view p) { return dos.removeDirectory(p); });
}

}  // namespace tf
