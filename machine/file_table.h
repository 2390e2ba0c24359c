// DOS's system file table: what each open handle stands for on the host. A program's handles
// are bytes in its PSP's job file table that index this table, so that DUP, FORCEDUP and
// inheritance across EXEC share one open file as DOS does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace machine {

struct OpenFile {
  enum Kind { kFile, kConsole, kNull, kPort, kStandard };  // kPort: PRN, AUX, COM, LPT
  Kind kind = kFile;
  int fd = -1;       // host descriptor (kStandard: the inherited 0, 1 or 2, never closed)
  int refs = 1;      // handles that point here
  uint8_t mode = 0;  // DOS open mode: access in bits 0-2, sharing in 4-6, no-inherit bit 7
  uint16_t device_info = 0;
  std::string dos_path;  // full DOS name of a file
  dev_t dev = 0;
  ino_t ino = 0;
  uint16_t owner = 0;  // the PSP that opened it (for sharing checks)

  int access() const { return mode & 7; }
  int sharing() const { return (mode >> 4) & 7; }
  bool isDevice() const { return kind != kFile; }
};

class FileTable {
 public:
  static constexpr int kSize = 100;  // FILES=100

  // The index of a new entry, or -1 when the table is full.
  int add(OpenFile file);
  OpenFile* at(int index);
  // One handle less; the host descriptor is closed with the last.
  void release(int index);
  void addRef(int index);
  // Entries open on the same host file.
  std::vector<const OpenFile*> openOn(dev_t dev, ino_t ino) const;

  ~FileTable();

 private:
  std::vector<std::optional<OpenFile>> entries_;
};

}  // namespace machine
