// Reading and writing through handles: files, the console and the devices.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/write_all.h"
#include "machine/kernel.h"
#include "machine/video.h"

namespace machine {

namespace {

bool isConsoleOutput(const OpenFile& f, const Console& console) {
  return f.kind == OpenFile::kConsole ||
         (f.kind == OpenFile::kStandard && f.fd == console.outputFd());
}

bool isConsoleInput(const OpenFile& f, const Console& console) {
  return f.kind == OpenFile::kConsole ||
         (f.kind == OpenFile::kStandard && f.fd == console.inputFd());
}

int writeError(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG ? dos::kDiskFull : dos::errorFromErrno(err);
}

}  // namespace

long Kernel::writeHandle(uint16_t handle, std::string_view bytes, int& error) {
  OpenFile* f = file(handle);
  if (!f) {
    error = dos::kInvalidHandle;
    return -1;
  }
  if (f->kind == OpenFile::kNull) return static_cast<long>(bytes.size());
  if (f->kind == OpenFile::kPort) {
    // No printer and no serial port: the device is not ready, as DOS found it without one.
    error = dos::kNotReady;
    return -1;
  }
  if (isConsoleOutput(*f, console)) {
    if (video && video->active() && console.outputIsTerminal()) {
      // The terminal shows the screen: DOS's output goes onto it at the BIOS cursor.
      for (char c : bytes) video->teletype(static_cast<uint8_t>(c));
    } else {
      console.write(bytes);
    }
    return static_cast<long>(bytes.size());
  }
  if (f->kind == OpenFile::kStandard) {
    // Standard error, or standard input written to: CP437 text for the host too.
    console.flush();
    std::string text;
    for (char c : bytes) {
      auto b = static_cast<unsigned char>(c);
      if (b < 128) {
        text += c;
      } else {
        dos::appendUtf8(text, dos::cp437ToUnicode(b));
      }
    }
    dos::writeAll(f->fd, text, dos::WhenFull::kWait);
    return static_cast<long>(bytes.size());
  }
  if (f->access() == 0) {
    error = dos::kAccessDenied;
    return -1;
  }
  if (bytes.empty()) {
    // Writing nothing sets the file's size to where the pointer stands.
    off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(f->fd, at) != 0) {
      error = writeError(errno);
      return -1;
    }
    return 0;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk: DOS reports fewer bytes written, not an error.
      if (done > 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      error = writeError(errno);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

long Kernel::readHandle(uint16_t handle, size_t count, std::string& out, int& error) {
  out.clear();
  OpenFile* f = file(handle);
  if (!f) {
    error = dos::kInvalidHandle;
    return -1;
  }
  if (f->kind == OpenFile::kNull || f->kind == OpenFile::kPort || count == 0) return 0;
  if (isConsoleInput(*f, console)) {
    if (console.inputIsTerminal()) return readConsoleLine(count, out) ? long(out.size()) : 0;
    // Redirected input: what is there, up to the count, its text in CP437.
    while (out.size() < count) {
      uint8_t c = 0;
      Console::Read r = console.readChar(c);
      if (r != Console::Read::kChar) break;
      out += static_cast<char>(c);
      if (c == '\n') break;
    }
    return static_cast<long>(out.size());
  }
  if (f->kind == OpenFile::kStandard || f->access() != 1) {
    out.resize(count);
    ssize_t n;
    do {
      n = ::read(f->fd, out.data(), count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      error = dos::errorFromErrno(errno);
      out.clear();
      return -1;
    }
    out.resize(static_cast<size_t>(n));
    return n;
  }
  error = dos::kAccessDenied;
  return -1;
}

Console::Read Kernel::readKey(uint8_t& c) {
  if (pending_scan_ != 0) {
    c = pending_scan_;
    pending_scan_ = 0;
    return Console::Read::kChar;
  }
  if (!keyboard || !console.inputIsTerminal()) return console.readChar(c);
  uint16_t word = 0;
  Console::Read r = keyboard->takeKey(word);
  if (r != Console::Read::kChar) return r;
  c = static_cast<uint8_t>(word);
  // An extended key (a character 0, or E0h of the enhanced keys) reads as 0 and its scan code.
  if ((c == 0 || c == 0xe0) && (word >> 8) != 0) {
    c = 0;
    pending_scan_ = static_cast<uint8_t>(word >> 8);
  }
  return Console::Read::kChar;
}

bool Kernel::keyReady() {
  if (pending_scan_ != 0) return true;
  if (!keyboard || !console.inputIsTerminal()) return console.charReady();
  return keyboard->keyWaiting();
}

void Kernel::flushKeys() {
  pending_scan_ = 0;
  if (!console.inputIsTerminal()) return;
  if (keyboard) {
    keyboard->flush();
    return;
  }
  while (console.charReady()) {
    uint8_t c = 0;
    if (console.readChar(c) != Console::Read::kChar) break;
  }
}

void Kernel::idlePoll() {
  if (++empty_polls_ < 20) return;
  console.waitForInput(10);
  cpu.requestStop();
}

void Kernel::writeStdout(std::string_view bytes) {
  int error = 0;
  writeHandle(1, bytes, error);
}

bool Kernel::readConsoleChar(Registers& regs, uint8_t& c, bool check_break) {
  OpenFile* f = file(0);
  if (f && !isConsoleInput(*f, console)) {
    // Standard input made a file by the program itself (FORCEDUP): its bytes, ^Z at the end.
    std::string got;
    int error = 0;
    c = readHandle(0, 1, got, error) == 1 ? static_cast<uint8_t>(got[0]) : 0x1a;
    return true;
  }
  Console::Read r = readKey(c);
  if (r == Console::Read::kEnd) {
    c = 0x1a;
    return true;
  }
  if (r == Console::Read::kInterrupted) {
    if (check_break) {
      handleBreak(regs);
      return false;
    }
    Console::interrupted = 0;
    c = 3;
  }
  if (c == 3 && check_break) {
    Console::interrupted = 1;
    handleBreak(regs);
    return false;
  }
  return true;
}

}  // namespace machine
