// INT 21h handle functions: create, open, close, read, write, seek, IOCTL, duplicate, and the
// later forms (temporary and new files, more handles, commit, extended open).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "doslib/attributes.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"
#include "machine/kernel.h"

namespace machine {

namespace {

constexpr int kInvalidAccess = 12;

// DOS's character devices answer to their name in any folder, whatever the extension.
enum class Device { kNone, kConsole, kNull, kPrinter };
Device deviceNamed(std::string_view dos_path) {
  std::string base = dos::upperCase(dos::baseName(dos_path));
  if (size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
  if (base == "CON") return Device::kConsole;
  if (base == "NUL") return Device::kNull;
  if (base == "PRN" || base == "AUX" || base == "LPT1" || base == "LPT2" || base == "LPT3" ||
      base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4" || base == "CLOCK$")
    return Device::kPrinter;
  return Device::kNone;
}

// Whether a new open with `mode` may share the file with those already open (DOS's sharing
// rules, compatibility mode counting as "deny none").
bool sharingAllows(const std::vector<const OpenFile*>& open, uint8_t mode) {
  int access = mode & 7, sharing = (mode >> 4) & 7;
  bool reads = access != 1, writes = access != 0;
  for (const OpenFile* f : open) {
    int fs = f->sharing();
    bool f_reads = f->access() != 1, f_writes = f->access() != 0;
    if (fs == 1 || sharing == 1) return false;
    if (fs == 2 && writes) return false;
    if (fs == 3 && reads) return false;
    if (sharing == 2 && f_writes) return false;
    if (sharing == 3 && f_reads) return false;
  }
  return true;
}

// The handle of a new SFT entry in `regs` (AX), or the error.
void giveHandle(Kernel& k, Registers& regs, OpenFile file) {
  int index = k.files.add(std::move(file));
  if (index < 0) {
    k.fail(regs, dos::kTooManyOpenFiles);
    return;
  }
  int handle = k.newHandle(index);
  if (handle < 0) {
    k.files.release(index);
    k.fail(regs, dos::kTooManyOpenFiles);
    return;
  }
  regs.setAx(static_cast<uint16_t>(handle));
  k.succeed(regs);
}

OpenFile deviceFile(Device d, uint8_t mode, std::string_view path) {
  OpenFile f;
  f.mode = mode;
  std::string name = dos::upperCase(dos::baseName(path));
  f.dos_path = name.substr(0, name.find('.'));
  f.kind = d == Device::kConsole ? OpenFile::kConsole
           : d == Device::kNull  ? OpenFile::kNull
                                 : OpenFile::kPort;
  f.device_info = d == Device::kConsole ? 0x80d3 : d == Device::kNull ? 0x8084 : 0x80a0;
  return f;
}

// Fills the SFT entry of an open host descriptor.
OpenFile hostFile(Kernel& k, int fd, uint8_t mode, const dos::ResolvedPath& r) {
  OpenFile f;
  f.fd = fd;
  f.mode = mode;
  f.dos_path = r.dos_path;
  f.owner = k.psp;
  f.device_info = static_cast<uint16_t>(r.drive - 'A');
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    f.dev = st.st_dev;
    f.ino = st.st_ino;
  }
  return f;
}

// Opens an existing file or device: the SFT entry, or the DOS error.
int openExisting(Kernel& k, const std::string& path, uint8_t mode, OpenFile& out) {
  int access = mode & 7;
  if (access > 2) return kInvalidAccess;
  if (Device d = deviceNamed(path); d != Device::kNone) {
    out = deviceFile(d, mode, path);
    return 0;
  }
  dos::ResolvedPath r;
  if (int e = k.system.resolve(path, r)) return e;
  if (!r.exists) return dos::kFileNotFound;
  int attributes = 0;
  if (int e = k.system.getAttributes(path, attributes)) return e;
  if (attributes & dos::kDirectory) return dos::kAccessDenied;
  // Root may write anything on the host; DOS refuses to write a read-only file.
  if (access != 0 && (attributes & dos::kReadOnly)) return dos::kAccessDenied;
  int flags = (access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC;
  int fd = ::open(r.host_path.c_str(), flags);
  if (fd < 0) return dos::errorFromErrno(errno);
  out = hostFile(k, fd, mode, r);
  if (!sharingAllows(k.files.openOn(out.dev, out.ino), mode)) {
    ::close(fd);
    return dos::kSharingViolation;
  }
  return 0;
}

// Creates (or truncates) a file with DOS attributes `attributes`.
int createFile(Kernel& k, const std::string& path, uint16_t attributes, OpenFile& out) {
  if (Device d = deviceNamed(path); d != Device::kNone) {
    out = deviceFile(d, 2, path);
    return 0;
  }
  dos::ResolvedPath r;
  if (int e = k.system.resolve(path, r)) return e;
  if (r.exists) {
    int old = 0;
    if (int e = k.system.getAttributes(path, old)) return e;
    if (old & (dos::kReadOnly | dos::kDirectory)) return dos::kAccessDenied;
  }
  int fd = -1;
  if (int e = k.system.create(path, fd)) return e;
  // DOS creates files for reading and writing: the same file again, opened both ways.
  dos::ResolvedPath made;
  if (k.system.resolve(path, made) == 0 && made.exists) {
    int both = ::open(made.host_path.c_str(), O_RDWR | O_CLOEXEC);
    if (both >= 0) {
      ::close(fd);
      fd = both;
    }
    r = made;
  }
  // The attributes other than archive go on the host file (read-only after the handle, as DOS).
  int wanted = (attributes & (dos::kReadOnly | dos::kHidden | dos::kSystem)) | dos::kArchive;
  if (wanted != dos::kArchive) k.system.setAttributes(path, wanted);
  r.exists = true;
  out = hostFile(k, fd, 2, r);
  return 0;
}

void create(Kernel& k, Registers& regs) {  // 3Ch
  OpenFile f;
  if (int e = createFile(k, k.pathAt(regs.ds, regs.dx()), regs.cx(), f))
    return k.failCritical(regs, e, true);
  giveHandle(k, regs, std::move(f));
}

void open(Kernel& k, Registers& regs) {  // 3Dh
  OpenFile f;
  if (int e = openExisting(k, k.pathAt(regs.ds, regs.dx()), regs.al(), f)) return k.fail(regs, e);
  giveHandle(k, regs, std::move(f));
}

void close(Kernel& k, Registers& regs) {  // 3Eh
  if (k.fileIndex(regs.bx()) < 0) return k.fail(regs, dos::kInvalidHandle);
  k.closeHandle(regs.bx());
  k.succeed(regs);
}

void read(Kernel& k, Registers& regs) {  // 3Fh
  std::string data;
  int error = 0;
  long n = k.readHandle(regs.bx(), regs.cx(), data, error);
  if (Console::interrupted && k.handleBreak(regs)) return;
  if (n < 0) return k.fail(regs, error);
  k.memory.write(regs.ds, regs.dx(), data);
  regs.setAx(static_cast<uint16_t>(n));
  k.succeed(regs);
}

void write(Kernel& k, Registers& regs) {  // 40h
  int error = 0;
  long n = k.writeHandle(regs.bx(), k.memory.read(regs.ds, regs.dx(), regs.cx()), error);
  if (n < 0) {
    OpenFile* f = k.file(regs.bx());
    return k.failCritical(regs, error, true, f && f->isDevice() ? f->dos_path : "");
  }
  regs.setAx(static_cast<uint16_t>(n));
  k.succeed(regs);
}

void seek(Kernel& k, Registers& regs) {  // 42h
  OpenFile* f = k.file(regs.bx());
  if (!f) return k.fail(regs, dos::kInvalidHandle);
  if (regs.al() > 2) return k.fail(regs, dos::kInvalidFunction);
  if (f->isDevice() || f->kind == OpenFile::kStandard) {
    off_t at = f->kind == OpenFile::kStandard ? ::lseek(f->fd, 0, SEEK_CUR) : -1;
    if (at >= 0)
      at = ::lseek(f->fd, static_cast<int32_t>((regs.cx() << 16) | regs.dx()),
                   regs.al() == 0   ? SEEK_SET
                   : regs.al() == 1 ? SEEK_CUR
                                    : SEEK_END);
    uint32_t pos = at < 0 ? 0 : static_cast<uint32_t>(at);
    regs.setAx(static_cast<uint16_t>(pos));
    regs.setDx(static_cast<uint16_t>(pos >> 16));
    return k.succeed(regs);
  }
  auto offset = static_cast<int32_t>((uint32_t{regs.cx()} << 16) | regs.dx());
  int whence = regs.al() == 0 ? SEEK_SET : regs.al() == 1 ? SEEK_CUR : SEEK_END;
  // From the start, the offset is unsigned; a position before the start is DOS's error 25.
  off_t target = regs.al() == 0 ? off_t(uint32_t(offset)) : off_t(offset);
  off_t at = ::lseek(f->fd, target, whence);
  if (at < 0) return k.fail(regs, errno == EINVAL ? dos::kSeekError : dos::errorFromErrno(errno));
  regs.setAx(static_cast<uint16_t>(at));
  regs.setDx(static_cast<uint16_t>(at >> 16));
  k.succeed(regs);
}

void ioctl(Kernel& k, Registers& regs) {  // 44h
  uint8_t function = regs.al();
  if (function <= 0x07 && function != 0x04 && function != 0x05 && function != 0x02 &&
      function != 0x03) {
    OpenFile* f = k.file(regs.bx());
    if (!f) return k.fail(regs, dos::kInvalidHandle);
    switch (function) {
      case 0x00:
        regs.setDx(f->device_info);
        regs.setAx(f->device_info);
        return k.succeed(regs);
      case 0x01:
        if (!(f->device_info & 0x80)) return k.fail(regs, dos::kInvalidFunction);
        f->device_info =
            static_cast<uint16_t>((f->device_info & 0xff00) | 0x80 | (regs.dl() & 0x7f));
        return k.succeed(regs);
      case 0x06: {
        bool ready;
        if (f->kind == OpenFile::kFile) {
          struct stat st;
          off_t at = ::lseek(f->fd, 0, SEEK_CUR);
          ready = ::fstat(f->fd, &st) == 0 && at < st.st_size;
        } else if (f->kind == OpenFile::kNull) {
          ready = false;
        } else {
          ready = k.keyReady();
        }
        regs.setAl(ready ? 0xff : 0);
        return k.succeed(regs);
      }
      default:  // 07h: output is always ready
        regs.setAl(0xff);
        return k.succeed(regs);
    }
  }
  uint8_t drive = regs.bl() == 0 ? static_cast<uint8_t>(k.system.currentDrive() - 'A')
                                 : static_cast<uint8_t>(regs.bl() - 1);
  bool mapped = drive < 26 && k.system.drives().isMapped(static_cast<char>('A' + drive));
  switch (function) {
    case 0x08:  // removable? Host folders are fixed disks.
      if (!mapped) return k.fail(regs, dos::kInvalidDrive);
      regs.setAx(1);
      return k.succeed(regs);
    case 0x09:  // remote?
      if (!mapped) return k.fail(regs, dos::kInvalidDrive);
      regs.setDx(0);
      return k.succeed(regs);
    case 0x0a:
      regs.setDx(0);
      return k.succeed(regs);
    case 0x0b:
      return k.succeed(regs);
    case 0x0e:  // one letter per drive
      if (!mapped) return k.fail(regs, dos::kInvalidDrive);
      regs.setAl(0);
      return k.succeed(regs);
    case 0x0f:
      if (!mapped) return k.fail(regs, dos::kInvalidDrive);
      return k.succeed(regs);
    default:
      return k.fail(regs, dos::kInvalidFunction);
  }
}

void duplicate(Kernel& k, Registers& regs) {  // 45h
  int index = k.fileIndex(regs.bx());
  if (index < 0) return k.fail(regs, dos::kInvalidHandle);
  int handle = k.newHandle(index);
  if (handle < 0) return k.fail(regs, dos::kTooManyOpenFiles);
  k.files.addRef(index);
  regs.setAx(static_cast<uint16_t>(handle));
  k.succeed(regs);
}

void forceDuplicate(Kernel& k, Registers& regs) {  // 46h
  int index = k.fileIndex(regs.bx());
  if (index < 0 || regs.cx() >= k.handleCount()) return k.fail(regs, dos::kInvalidHandle);
  if (regs.cx() == regs.bx()) return k.succeed(regs);
  k.closeHandle(regs.cx());
  k.files.addRef(index);
  // closeHandle freed the slot: the first free one is not necessarily CX, so set it directly.
  FarPointer table = k.memory.farPointer(linear(k.psp, 0x34));
  k.memory.setByte(linear(table.segment, static_cast<uint16_t>(table.offset + regs.cx())),
                   static_cast<uint8_t>(index));
  k.succeed(regs);
}

void createTemporary(Kernel& k, Registers& regs) {  // 5Ah
  std::string folder = k.pathAt(regs.ds, regs.dx());
  if (!folder.empty() && folder.back() != '\\' && folder.back() != ':' && folder.back() != '/')
    folder += '\\';
  static const char kHex[] = "0123456789ABCDEF";
  uint32_t seed = static_cast<uint32_t>(::time(nullptr)) ^ static_cast<uint32_t>(::getpid() << 8);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    uint32_t v = seed + static_cast<uint32_t>(attempt) * 2654435761u;
    std::string name;
    for (int i = 0; i < 8; ++i) name += kHex[(v >> (4 * i)) & 15];
    dos::ResolvedPath r;
    if (int e = k.system.resolve(folder + name, r)) return k.fail(regs, e);
    if (r.exists) continue;
    OpenFile f;
    if (int e = createFile(k, folder + name, regs.cx(), f)) return k.fail(regs, e);
    k.memory.writeCString(regs.ds, regs.dx(), folder + name);
    return giveHandle(k, regs, std::move(f));
  }
  k.fail(regs, dos::kAccessDenied);
}

void createNew(Kernel& k, Registers& regs) {  // 5Bh
  std::string path = k.pathAt(regs.ds, regs.dx());
  dos::ResolvedPath r;
  if (int e = k.system.resolve(path, r)) return k.fail(regs, e);
  if (r.exists || deviceNamed(path) != Device::kNone) return k.fail(regs, dos::kFileExists);
  OpenFile f;
  if (int e = createFile(k, path, regs.cx(), f)) return k.fail(regs, e);
  giveHandle(k, regs, std::move(f));
}

void setHandleCount(Kernel& k, Registers& regs) {  // 67h
  uint16_t wanted = regs.bx();
  uint16_t have = k.handleCount();
  if (wanted <= have) return k.succeed(regs);
  if (wanted > 255) return k.fail(regs, dos::kTooManyOpenFiles);
  uint16_t segment = 0, largest = 0;
  if (int e = k.blocks.allocate(static_cast<uint16_t>((wanted + 15) / 16), k.psp, segment, largest))
    return k.fail(regs, e);
  FarPointer old = k.memory.farPointer(linear(k.psp, 0x34));
  k.memory.fill(segment, 0, wanted, 0xff);
  k.memory.write(segment, 0, k.memory.read(old.segment, old.offset, have));
  k.memory.setWord(linear(k.psp, 0x32), wanted);
  k.memory.setFarPointer(linear(k.psp, 0x34), {segment, 0});
  k.succeed(regs);
}

void commit(Kernel& k, Registers& regs) {  // 68h, 6Ah
  OpenFile* f = k.file(regs.bx());
  if (!f) return k.fail(regs, dos::kInvalidHandle);
  if (f->kind == OpenFile::kFile) ::fsync(f->fd);
  k.succeed(regs);
}

void extendedOpen(Kernel& k, Registers& regs) {  // 6Ch
  if (regs.al() != 0) return k.fail(regs, dos::kInvalidFunction);
  std::string path = k.pathAt(regs.ds, regs.si());
  auto mode = static_cast<uint8_t>(regs.bx());
  int if_exists = regs.dl() & 0x0f, if_missing = (regs.dl() >> 4) & 0x0f;
  dos::ResolvedPath r;
  bool device = deviceNamed(path) != Device::kNone;
  if (!device) {
    if (int e = k.system.resolve(path, r)) return k.fail(regs, e);
  }
  OpenFile f;
  uint16_t action;
  if (device || r.exists) {
    if (if_exists == 1) {
      if (int e = openExisting(k, path, mode, f)) return k.fail(regs, e);
      action = 1;
    } else if (if_exists == 2) {
      if (int e = createFile(k, path, regs.cx(), f)) return k.fail(regs, e);
      f.mode = mode;
      action = 3;
    } else {
      return k.fail(regs, dos::kFileExists);
    }
  } else {
    if (if_missing != 1) return k.fail(regs, dos::kFileNotFound);
    if (int e = createFile(k, path, regs.cx(), f)) return k.fail(regs, e);
    f.mode = mode;
    action = 2;
  }
  giveHandle(k, regs, std::move(f));
  if (!regs.carry()) regs.setCx(action);
}

}  // namespace

void addHandleServices(ServiceTable& t) {
  t[0x3c] = create;
  t[0x3d] = open;
  t[0x3e] = close;
  t[0x3f] = read;
  t[0x40] = write;
  t[0x42] = seek;
  t[0x44] = ioctl;
  t[0x45] = duplicate;
  t[0x46] = forceDuplicate;
  t[0x5a] = createTemporary;
  t[0x5b] = createNew;
  t[0x67] = setHandleCount;
  t[0x68] = commit;
  t[0x6a] = commit;
  t[0x6c] = extendedOpen;
}

}  // namespace machine
