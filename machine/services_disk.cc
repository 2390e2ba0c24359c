// INT 21h drives, folders and names: the current drive and folder, free space, MD/RD/CD,
// delete, attributes, rename, file dates, the DTA and TRUENAME.
#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>

#include "doslib/attributes.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"
#include "machine/dos_time.h"
#include "machine/kernel.h"

namespace machine {

namespace {

constexpr int kLastDrive = 26;

void resetDisk(Kernel& k, Registers&) { k.console.flush(); }  // 0Dh

void selectDrive(Kernel& k, Registers& regs) {  // 0Eh
  if (regs.dl() < kLastDrive) k.system.setCurrentDrive(static_cast<char>('A' + regs.dl()));
  regs.setAl(kLastDrive);
}

void currentDrive(Kernel& k, Registers& regs) {  // 19h
  regs.setAl(static_cast<uint8_t>(k.system.currentDrive() - 'A'));
}

void setDta(Kernel& k, Registers& regs) { k.dta = {regs.ds, regs.dx()}; }  // 1Ah

void getDta(Kernel& k, Registers& regs) {  // 2Fh
  regs.es = k.dta.segment;
  regs.setBx(k.dta.offset);
}

void freeSpace(Kernel& k, Registers& regs) {  // 36h
  char letter = regs.dl() == 0 ? 0 : static_cast<char>('A' + regs.dl() - 1);
  dos::DiskSpace space;
  if (k.system.diskSpace(letter, space) != 0) {
    regs.setAx(0xffff);
    return;
  }
  // DOS's figures are 16-bit: clusters of 32 KiB, at most 65535 of them (2 GB), as DOS showed
  // a large disk.
  constexpr uint64_t kCluster = 64 * 512;
  uint64_t total = space.total_bytes / kCluster, free = space.free_bytes / kCluster;
  regs.setAx(64);
  regs.setCx(512);
  regs.setDx(static_cast<uint16_t>(std::min<uint64_t>(total, 0xffff)));
  regs.setBx(static_cast<uint16_t>(std::min<uint64_t>(free, 0xffff)));
}

void result(Kernel& k, Registers& regs, int error) {
  if (error) {
    k.failCritical(regs, error, true);
  } else {
    k.succeed(regs);
  }
}

void makeDirectory(Kernel& k, Registers& regs) {  // 39h
  result(k, regs, k.system.makeDirectory(k.pathAt(regs.ds, regs.dx())));
}

void removeDirectory(Kernel& k, Registers& regs) {  // 3Ah
  result(k, regs, k.system.removeDirectory(k.pathAt(regs.ds, regs.dx())));
}

void changeDirectory(Kernel& k, Registers& regs) {  // 3Bh
  int e = k.system.changeDirectory(k.pathAt(regs.ds, regs.dx()));
  result(k, regs, e == dos::kInvalidDrive ? dos::kPathNotFound : e);
}

void deleteFile(Kernel& k, Registers& regs) {  // 41h
  std::string path = k.pathAt(regs.ds, regs.dx());
  if (path.find_first_of("*?") != std::string::npos) return k.fail(regs, dos::kFileNotFound);
  result(k, regs, k.system.deleteFile(path));
}

void attributes(Kernel& k, Registers& regs) {  // 43h
  std::string path = k.pathAt(regs.ds, regs.dx());
  if (regs.al() == 0) {
    int a = 0;
    if (int e = k.system.getAttributes(path, a)) return k.fail(regs, e);
    regs.setCx(static_cast<uint16_t>(a));
    regs.setAx(static_cast<uint16_t>(a));
    return k.succeed(regs);
  }
  if (regs.al() != 1) return k.fail(regs, dos::kInvalidFunction);
  if (regs.cx() & (dos::kVolumeLabel | dos::kDirectory)) return k.fail(regs, dos::kAccessDenied);
  int old = 0;
  if (int e = k.system.getAttributes(path, old)) return k.fail(regs, e);
  int wanted = (regs.cx() & 0x27) | (old & dos::kDirectory);
  result(k, regs, k.system.setAttributes(path, wanted));
}

void currentDirectory(Kernel& k, Registers& regs) {  // 47h
  char letter = regs.dl() == 0 ? 0 : static_cast<char>('A' + regs.dl() - 1);
  std::string dir;
  if (k.system.currentDirectory(letter, dir) != 0) return k.fail(regs, dos::kInvalidDrive);
  k.memory.writeCString(regs.ds, regs.si(), dos::upperCase(dir).substr(0, 63));
  regs.setAx(0x0100);
  k.succeed(regs);
}

void renameFile(Kernel& k, Registers& regs) {  // 56h
  std::string from = k.pathAt(regs.ds, regs.dx()), to = k.pathAt(regs.es, regs.di());
  if ((from + to).find_first_of("*?") != std::string::npos) return k.fail(regs, dos::kFileNotFound);
  result(k, regs, k.system.rename(from, to));
}

void fileDate(Kernel& k, Registers& regs) {  // 57h
  OpenFile* f = k.file(regs.bx());
  if (!f) return k.fail(regs, dos::kInvalidHandle);
  if (regs.al() > 1) return k.fail(regs, dos::kInvalidFunction);
  if (f->kind != OpenFile::kFile) {
    uint16_t date = 0, time = 0;
    packDosTime(::time(nullptr), date, time);
    if (regs.al() == 0) {
      regs.setCx(time);
      regs.setDx(date);
    }
    return k.succeed(regs);
  }
  if (regs.al() == 0) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return k.fail(regs, dos::errorFromErrno(errno));
    uint16_t date = 0, time = 0;
    packDosTime(st.st_mtime, date, time);
    regs.setCx(time);
    regs.setDx(date);
    return k.succeed(regs);
  }
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = unpackDosTime(regs.dx(), regs.cx());
  times[1].tv_nsec = 0;
  if (::futimens(f->fd, times) != 0) return k.fail(regs, dos::errorFromErrno(errno));
  k.succeed(regs);
}

void trueName(Kernel& k, Registers& regs) {  // 60h
  std::string path = k.pathAt(regs.ds, regs.si());
  dos::ResolvedPath r;
  if (int e = k.system.resolve(path, r)) return k.fail(regs, e);
  k.memory.writeCString(regs.es, regs.di(), dos::upperCase(r.dos_path).substr(0, 127));
  k.succeed(regs);
}

}  // namespace

void addDiskServices(ServiceTable& t) {
  t[0x0d] = resetDisk;
  t[0x0e] = selectDrive;
  t[0x19] = currentDrive;
  t[0x1a] = setDta;
  t[0x2f] = getDta;
  t[0x36] = freeSpace;
  t[0x39] = makeDirectory;
  t[0x3a] = removeDirectory;
  t[0x3b] = changeDirectory;
  t[0x41] = deleteFile;
  t[0x43] = attributes;
  t[0x47] = currentDirectory;
  t[0x56] = renameFile;
  t[0x57] = fileDate;
  t[0x60] = trueName;
}

}  // namespace machine
