// INT 21h file control blocks, the CP/M-style calls that 1980s programs still used: open,
// create, close, sequential and random records, size, delete and rename (with wildcards),
// and 29h, which parses a name into an FCB.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "doslib/attributes.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"
#include "machine/dos_time.h"
#include "machine/fcb_name.h"
#include "machine/kernel.h"

namespace machine {

namespace {

// The fields of an FCB (after the seven bytes of an extended FCB's header, when there is one).
namespace fcb {
constexpr uint16_t kDrive = 0x00, kName = 0x01, kBlock = 0x0c, kRecordSize = 0x0e, kFileSize = 0x10,
                   kDate = 0x14, kTime = 0x16, kOpenFile = 0x18, kOpenMark = 0x19, kRecord = 0x20,
                   kRandom = 0x21, kNewName = 0x11;
}
constexpr uint8_t kMark = 0xfc;  // in DOS's reserved bytes: this FCB holds an open file

// Where the FCB at DS:DX starts, past an extended FCB's header.
uint16_t fcbStart(const Kernel& k, const Registers& regs) {
  return k.memory.byte(linear(regs.ds, regs.dx())) == 0xff ? uint16_t(regs.dx() + 7) : regs.dx();
}

uint32_t at(const Registers& regs, uint16_t start, uint16_t field) {
  return linear(regs.ds, static_cast<uint16_t>(start + field));
}

// "C:NAME.EXT" of the FCB's drive and name fields (the drive as the current one when 0).
std::string fcbPath(Kernel& k, const Registers& regs, uint16_t start, uint16_t name_field) {
  char name[11];
  for (int i = 0; i < 11; ++i)
    name[i] =
        static_cast<char>(k.memory.byte(at(regs, start, static_cast<uint16_t>(name_field + i))));
  uint8_t drive = k.memory.byte(at(regs, start, fcb::kDrive));
  char letter = drive == 0 ? k.system.currentDrive() : static_cast<char>('A' + drive - 1);
  return std::string(1, letter) + ":" + fcbNameText(name);
}

OpenFile* openFileOf(Kernel& k, const Registers& regs, uint16_t start) {
  if (k.memory.byte(at(regs, start, fcb::kOpenMark)) != kMark) return nullptr;
  return k.files.at(k.memory.byte(at(regs, start, fcb::kOpenFile)));
}

void fillOpened(Kernel& k, const Registers& regs, uint16_t start, int index, int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  uint16_t date = 0, time = 0;
  packDosTime(st.st_mtime, date, time);
  k.memory.setWord(at(regs, start, fcb::kBlock), 0);
  k.memory.setWord(at(regs, start, fcb::kRecordSize), 128);
  k.memory.setDword(at(regs, start, fcb::kFileSize), static_cast<uint32_t>(st.st_size));
  k.memory.setWord(at(regs, start, fcb::kDate), date);
  k.memory.setWord(at(regs, start, fcb::kTime), time);
  k.memory.setByte(at(regs, start, fcb::kOpenFile), static_cast<uint8_t>(index));
  k.memory.setByte(at(regs, start, fcb::kOpenMark), kMark);
  if (k.memory.byte(at(regs, start, fcb::kDrive)) == 0)
    k.memory.setByte(at(regs, start, fcb::kDrive),
                     static_cast<uint8_t>(k.system.currentDrive() - 'A' + 1));
}

void openOrCreate(Kernel& k, Registers& regs, bool create) {  // 0Fh, 16h
  uint16_t start = fcbStart(k, regs);
  std::string path = fcbPath(k, regs, start, fcb::kName);
  dos::ResolvedPath r;
  int fd = -1;
  if (k.system.resolve(path, r) != 0) {
    regs.setAl(0xff);
    return;
  }
  if (create) {
    int attributes = 0;
    if (r.exists && (k.system.getAttributes(path, attributes) != 0 ||
                     (attributes & (dos::kReadOnly | dos::kDirectory)))) {
      regs.setAl(0xff);
      return;
    }
    if (k.system.create(path, fd) != 0) {
      regs.setAl(0xff);
      return;
    }
    ::close(fd);
    k.system.resolve(path, r);
  } else if (!r.exists) {
    regs.setAl(0xff);
    return;
  }
  int attributes = 0;
  k.system.getAttributes(path, attributes);
  if (attributes & dos::kDirectory) {
    regs.setAl(0xff);
    return;
  }
  bool writable = !(attributes & dos::kReadOnly);
  fd = ::open(r.host_path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    regs.setAl(0xff);
    return;
  }
  OpenFile f;
  f.fd = fd;
  f.mode = writable ? 2 : 0;
  f.dos_path = r.dos_path;
  f.owner = k.psp;
  int index = k.files.add(std::move(f));
  if (index < 0) {
    ::close(fd);
    regs.setAl(0xff);
    return;
  }
  fillOpened(k, regs, start, index, fd);
  regs.setAl(0);
}

void openFcb(Kernel& k, Registers& regs) { openOrCreate(k, regs, false); }
void createFcb(Kernel& k, Registers& regs) { openOrCreate(k, regs, true); }

void closeFcb(Kernel& k, Registers& regs) {  // 10h
  uint16_t start = fcbStart(k, regs);
  if (!openFileOf(k, regs, start)) {
    regs.setAl(0xff);
    return;
  }
  k.files.release(k.memory.byte(at(regs, start, fcb::kOpenFile)));
  k.memory.setByte(at(regs, start, fcb::kOpenMark), 0);
  regs.setAl(0);
}

uint16_t recordSize(Kernel& k, const Registers& regs, uint16_t start) {
  uint16_t size = k.memory.word(at(regs, start, fcb::kRecordSize));
  if (size == 0) {
    size = 128;
    k.memory.setWord(at(regs, start, fcb::kRecordSize), size);
  }
  return size;
}

uint32_t sequentialRecord(Kernel& k, const Registers& regs, uint16_t start) {
  return uint32_t{k.memory.word(at(regs, start, fcb::kBlock))} * 128 +
         k.memory.byte(at(regs, start, fcb::kRecord));
}

void setSequentialRecord(Kernel& k, const Registers& regs, uint16_t start, uint32_t record) {
  k.memory.setWord(at(regs, start, fcb::kBlock), static_cast<uint16_t>(record / 128));
  k.memory.setByte(at(regs, start, fcb::kRecord), static_cast<uint8_t>(record % 128));
}

uint32_t randomRecord(Kernel& k, const Registers& regs, uint16_t start) {
  uint32_t r = k.memory.dword(at(regs, start, fcb::kRandom));
  return recordSize(k, regs, start) >= 64 ? (r & 0xffffff) : r;
}

void setRandomRecord(Kernel& k, const Registers& regs, uint16_t start, uint32_t record) {
  if (recordSize(k, regs, start) >= 64) {
    k.memory.setWord(at(regs, start, fcb::kRandom), static_cast<uint16_t>(record));
    k.memory.setByte(at(regs, start, fcb::kRandom + 2), static_cast<uint8_t>(record >> 16));
  } else {
    k.memory.setDword(at(regs, start, fcb::kRandom), record);
  }
}

// Reads `count` records from `record` into the DTA: 0 all read, 1 nothing (end of file),
// 3 the last one partly (filled with zeros), 2 the DTA would wrap its segment.
uint8_t readRecords(Kernel& k, const Registers& regs, uint16_t start, uint32_t record,
                    uint16_t& count) {
  OpenFile* f = openFileOf(k, regs, start);
  if (!f) return 1;
  uint16_t size = recordSize(k, regs, start);
  if (uint32_t{k.dta.offset} + uint32_t{size} * count > 0x10000) return 2;
  uint16_t done = 0;
  uint8_t result = 0;
  for (; done < count; ++done) {
    std::string data(size, '\0');
    ssize_t n = ::pread(f->fd, data.data(), size, off_t(record + done) * size);
    if (n <= 0) {
      result = 1;
      break;
    }
    k.memory.write(k.dta.segment, static_cast<uint16_t>(k.dta.offset + done * size), data);
    if (n < size) {
      ++done;
      result = 3;
      break;
    }
  }
  count = done;
  return result;
}

// Writes `count` records from the DTA at `record`: 0, or 1 when the disk is full.
uint8_t writeRecords(Kernel& k, const Registers& regs, uint16_t start, uint32_t record,
                     uint16_t& count) {
  OpenFile* f = openFileOf(k, regs, start);
  if (!f || f->access() == 0) return 1;
  uint16_t size = recordSize(k, regs, start);
  std::string data = k.memory.read(k.dta.segment, k.dta.offset, size_t{size} * count);
  ssize_t n = ::pwrite(f->fd, data.data(), data.size(), off_t(record) * size);
  uint16_t written = n <= 0 ? 0 : static_cast<uint16_t>(size_t(n) / size);
  struct stat st {};
  if (::fstat(f->fd, &st) == 0)
    k.memory.setDword(at(regs, start, fcb::kFileSize), static_cast<uint32_t>(st.st_size));
  uint8_t result = written == count ? 0 : 1;
  count = written;
  return result;
}

void sequentialRead(Kernel& k, Registers& regs) {  // 14h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = sequentialRecord(k, regs, start);
  uint16_t count = 1;
  regs.setAl(readRecords(k, regs, start, record, count));
  setSequentialRecord(k, regs, start, record + count);
}

void sequentialWrite(Kernel& k, Registers& regs) {  // 15h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = sequentialRecord(k, regs, start);
  uint16_t count = 1;
  regs.setAl(writeRecords(k, regs, start, record, count));
  setSequentialRecord(k, regs, start, record + count);
}

void randomRead(Kernel& k, Registers& regs) {  // 21h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = randomRecord(k, regs, start);
  setSequentialRecord(k, regs, start, record);
  uint16_t count = 1;
  regs.setAl(readRecords(k, regs, start, record, count));
}

void randomWrite(Kernel& k, Registers& regs) {  // 22h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = randomRecord(k, regs, start);
  setSequentialRecord(k, regs, start, record);
  uint16_t count = 1;
  regs.setAl(writeRecords(k, regs, start, record, count));
}

void randomBlockRead(Kernel& k, Registers& regs) {  // 27h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = randomRecord(k, regs, start);
  uint16_t count = regs.cx();
  regs.setAl(readRecords(k, regs, start, record, count));
  regs.setCx(count);
  setRandomRecord(k, regs, start, record + count);
  setSequentialRecord(k, regs, start, record + count);
}

void randomBlockWrite(Kernel& k, Registers& regs) {  // 28h
  uint16_t start = fcbStart(k, regs);
  uint32_t record = randomRecord(k, regs, start);
  OpenFile* f = openFileOf(k, regs, start);
  if (regs.cx() == 0) {
    // No records: the file's size becomes the random record's position.
    if (!f || ::ftruncate(f->fd, off_t(record) * recordSize(k, regs, start)) != 0) {
      regs.setAl(1);
      return;
    }
    k.memory.setDword(at(regs, start, fcb::kFileSize), record * recordSize(k, regs, start));
    regs.setAl(0);
    return;
  }
  uint16_t count = regs.cx();
  regs.setAl(writeRecords(k, regs, start, record, count));
  regs.setCx(count);
  setRandomRecord(k, regs, start, record + count);
  setSequentialRecord(k, regs, start, record + count);
}

void fileSize(Kernel& k, Registers& regs) {  // 23h
  uint16_t start = fcbStart(k, regs);
  dos::ResolvedPath r;
  struct stat st {};
  if (k.system.resolve(fcbPath(k, regs, start, fcb::kName), r) != 0 || !r.exists ||
      ::stat(r.host_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    regs.setAl(0xff);
    return;
  }
  uint16_t size = recordSize(k, regs, start);
  setRandomRecord(k, regs, start, static_cast<uint32_t>((st.st_size + size - 1) / size));
  regs.setAl(0);
}

void setRandom(Kernel& k, Registers& regs) {  // 24h
  uint16_t start = fcbStart(k, regs);
  setRandomRecord(k, regs, start, sequentialRecord(k, regs, start));
}

// The entries an FCB's name (with '?') matches in the current folder of its drive.
std::vector<dos::DirEntry> matching(Kernel& k, const std::string& path, int include) {
  std::vector<dos::DirEntry> entries;
  k.system.list(path, include, entries);
  std::vector<dos::DirEntry> files;
  for (auto& e : entries) {
    if (!(e.attributes & dos::kDirectory)) files.push_back(std::move(e));
  }
  return files;
}

std::string folderOf(const std::string& path) { return path.substr(0, 2); }

void deleteFcb(Kernel& k, Registers& regs) {  // 13h
  uint16_t start = fcbStart(k, regs);
  std::string path = fcbPath(k, regs, start, fcb::kName);
  bool any = false;
  for (const auto& e : matching(k, path, 0)) {
    if (k.system.deleteFile(folderOf(path) + e.name) == 0) any = true;
  }
  regs.setAl(any ? 0 : 0xff);
}

// The new name of `old` under a pattern with '?': each '?' keeps the old name's character.
std::string renamedTo(const std::string& old, const char pattern[11]) {
  char name[11];
  FcbName parsed;
  parseFcbName(old, 0, parsed);
  for (int i = 0; i < 11; ++i) name[i] = pattern[i] == '?' ? parsed.name[i] : pattern[i];
  return fcbNameText(name);
}

void renameFcb(Kernel& k, Registers& regs) {  // 17h
  uint16_t start = fcbStart(k, regs);
  std::string path = fcbPath(k, regs, start, fcb::kName);
  char pattern[11];
  for (int i = 0; i < 11; ++i)
    pattern[i] =
        static_cast<char>(k.memory.byte(at(regs, start, static_cast<uint16_t>(fcb::kNewName + i))));
  bool any = false, failed = false;
  for (const auto& e : matching(k, path, 0)) {
    std::string to = renamedTo(e.name, pattern);
    if (k.system.rename(folderOf(path) + e.name, folderOf(path) + to) == 0) {
      any = true;
    } else {
      failed = true;
    }
  }
  regs.setAl(any && !failed ? 0 : 0xff);
}

void parseName(Kernel& k, Registers& regs) {  // 29h
  std::string text = k.memory.read(regs.ds, regs.si(), 128);
  FcbName f;
  uint16_t target = regs.di();
  f.drive = k.memory.byte(linear(regs.es, target));
  for (int i = 0; i < 11; ++i)
    f.name[i] =
        static_cast<char>(k.memory.byte(linear(regs.es, static_cast<uint16_t>(target + 1 + i))));
  size_t used = parseFcbName(text, regs.al(), f);
  k.memory.setByte(linear(regs.es, target), f.drive);
  k.memory.write(regs.es, static_cast<uint16_t>(target + 1), std::string_view(f.name, 11));
  regs.setSi(static_cast<uint16_t>(regs.si() + used));
  bool drive_ok = f.drive == 0 || k.system.drives().isMapped(static_cast<char>('A' + f.drive - 1));
  regs.setAl(!drive_ok ? 0xff : f.wildcards ? 1 : 0);
}

}  // namespace

void addFcbServices(ServiceTable& t) {
  t[0x0f] = openFcb;
  t[0x10] = closeFcb;
  t[0x13] = deleteFcb;
  t[0x14] = sequentialRead;
  t[0x15] = sequentialWrite;
  t[0x16] = createFcb;
  t[0x17] = renameFcb;
  t[0x21] = randomRead;
  t[0x22] = randomWrite;
  t[0x23] = fileSize;
  t[0x24] = setRandom;
  t[0x27] = randomBlockRead;
  t[0x28] = randomBlockWrite;
  t[0x29] = parseName;
}

}  // namespace machine
