#include "copy_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "doslib/atomic_file.h"
#include "doslib/write_all.h"
#include "file_identity.h"
#include "interrupt.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

constexpr char kCtrlZ = '\x1a';

using dos::writeAll;

enum class CopyStatus { kOk, kReadError, kWriteError, kInterrupted };

// Appends one source to `out`; in ASCII mode the source ends at its first ^Z.
CopyStatus appendFile(int in, int out, bool ascii) {
  char buf[65536];
  for (;;) {
    if (interruptPending()) return CopyStatus::kInterrupted;  // Ctrl-C stops a long copy
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyStatus::kReadError;
    if (n == 0) return CopyStatus::kOk;
    size_t len = static_cast<size_t>(n);
    bool end = false;
    if (ascii) {
      for (size_t k = 0; k < len; ++k) {
        if (buf[k] == kCtrlZ) {
          len = k, end = true;
          break;
        }
      }
    }
    if (!writeAll(out, buf, len)) return CopyStatus::kWriteError;
    if (end) return CopyStatus::kOk;
  }
}

// The file a name stands for: a replacement is written beside the file a link points to, so the
// link stays a link, as it did when the file was written through it.
std::string fileBehind(const std::string& host_path) {
  struct stat st;
  if (::lstat(host_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host_path;
  char* real = ::realpath(host_path.c_str(), nullptr);
  std::string out = real ? real : host_path;
  std::free(real);
  return out;
}

// "File creation error - NAME": with wildcards or a folder as target, the name says which of the
// files could not be made.
void creationError(Session& s, const std::string& target) {
  s.console.error(std::string(msg::kFileCreationError) + " - " + target);
}

}  // namespace

// It streams: piped input of any size goes through in blocks. Lines end in CR LF, as DOS wrote
// them.
bool copyFromConsole(Session& s, const std::string& target) {
  if (target.empty()) {
    s.console.error(msg::kCopiedOntoItself);
    return false;
  }
  dos::ResolvedPath t;
  if (s.system.resolve(target, t) != 0) {
    creationError(s, target);
    return false;
  }
  // An existing file is replaced only once the text is complete: Ctrl-C keeps it.
  dos::AtomicFile replacement(fileBehind(t.host_path));
  int out = -1;
  std::string ignored;
  int attributes = 0;
  if (t.exists) {
    bool read_only = s.system.getAttributes(target, attributes) != 0 ||
                     (attributes & (dos::kReadOnly | dos::kDirectory));
    if (!read_only && replacement.open(ignored)) out = replacement.fd();
  } else if (s.system.create(target, out) != 0) {
    out = -1;
  }
  if (out < 0) {
    creationError(s, target);
    return false;
  }
  bool ok = true, ended = false, last_cr = false;
  std::string chunk, text;
  while (ok && !ended && s.console.readChunk(chunk)) {
    text.clear();
    for (char c : chunk) {
      if (c == kCtrlZ) {
        ended = true;
        break;
      }
      if (c == '\n' && !last_cr) text += '\r';
      last_cr = c == '\r';
      text += c;
    }
    ok = writeAll(out, text.data(), text.size());
  }
  // A last line without its line end gets one, unless ^Z ended the text in it.
  if (ok && !ended && !text.empty() && text.back() != '\n') ok = writeAll(out, "\r\n", 2);
  bool interrupted = interruptPending();
  if (t.exists) {
    if (ok && !interrupted && replacement.commit(ignored)) return true;
  } else {
    if (::close(out) != 0) ok = false;
    if (ok && !interrupted) return true;
    ::unlink(t.host_path.c_str());  // Ctrl-C or a full disk: nothing half-made is left
  }
  if (!interrupted) s.console.error(msg::kInsufficientDiskSpace);
  return false;
}

namespace {

// How the target is written: a new file, a replacement beside an existing one (put in its
// place only when complete), the first source of a join appended to, or a device.
enum class WriteMode { kCreate, kReplace, kAppend, kDevice };

// The text of a file joined to in ASCII mode ends at its first ^Z: what follows is cut off.
void cutAtCtrlZ(int fd) {
  off_t end = ::lseek(fd, 0, SEEK_END), pos = 0;
  char buf[65536];
  ::lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    const char* z = static_cast<const char*>(memchr(buf, kCtrlZ, static_cast<size_t>(n)));
    if (z) {
      end = pos + (z - buf);
      break;
    }
    pos += n;
  }
  if (::ftruncate(fd, end) != 0) {
  }
}

bool isReadOnly(const Session& s, const std::string& dos_name) {
  int attributes = 0;
  return s.system.getAttributes(dos_name, attributes) == 0 && (attributes & dos::kReadOnly);
}

// Opens where the copy goes, in the mode chosen; -1 when it cannot be made.
int openTarget(Session& s, const CopyTarget& to, const dos::ResolvedPath& t, WriteMode mode,
               bool ascii, dos::AtomicFile& replacement) {
  int out = -1;
  std::string ignored;
  switch (mode) {
    case WriteMode::kDevice:
      out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      break;
    case WriteMode::kAppend:
      out = ::open(t.host_path.c_str(), O_RDWR | O_CLOEXEC);
      if (out >= 0 && ascii) cutAtCtrlZ(out);
      if (out >= 0) ::lseek(out, 0, SEEK_END);
      break;
    case WriteMode::kReplace: {
      struct stat st;
      bool writable = ::stat(t.host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                      (st.st_mode & S_IWUSR) != 0 &&
                      (!to.host_path.empty() || !isReadOnly(s, to.dos_name));
      if (writable && replacement.open(ignored)) out = replacement.fd();
      break;
    }
    case WriteMode::kCreate:
      if (!to.host_path.empty()) {
        out = ::open(to.host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out >= 0) dos::System::markProgram(to.host_path);
      } else if (s.system.create(to.dos_name, out) != 0) {
        out = -1;
      }
      break;
  }
  return out;
}

CopyStatus writeSources(const std::vector<std::string>& sources, size_t first, int out,
                        bool ascii) {
  CopyStatus status = CopyStatus::kOk;
  for (size_t i = first; i < sources.size() && status == CopyStatus::kOk; ++i) {
    int in = ::open(sources[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return CopyStatus::kReadError;
    status = appendFile(in, out, ascii);
    ::close(in);
  }
  if (status == CopyStatus::kOk && ascii && !writeAll(out, &kCtrlZ, 1))
    status = CopyStatus::kWriteError;
  return status;
}

}  // namespace

bool copyFiles(Session& s, const std::vector<std::string>& sources, const CopyTarget& to,
               bool ascii, bool join) {
  dos::ResolvedPath t;
  if (to.device) {
    t.exists = false;
  } else if (!to.host_path.empty()) {
    struct stat st;
    t.host_path = to.host_path;
    t.exists = ::lstat(to.host_path.c_str(), &st) == 0;
  } else if (s.system.resolve(to.dos_name, t) != 0) {
    creationError(s, to.dos_name);
    return false;
  }
  WriteMode mode = to.device  ? WriteMode::kDevice
                   : t.exists ? WriteMode::kReplace
                              : WriteMode::kCreate;
  if (t.exists) {
    auto target_id = identityOf(t.host_path);
    for (size_t i = 0; i < sources.size(); ++i) {
      if (!target_id || identityOf(sources[i]) != target_id) continue;
      if (i == 0 && join) {
        mode = WriteMode::kAppend;
      } else {
        s.console.error(join ? msg::kContentLost : msg::kCopiedOntoItself);
        return false;
      }
    }
  }
  if (mode == WriteMode::kAppend && isReadOnly(s, to.dos_name)) {
    s.console.error(msg::kAccessDenied);  // DOS never writes a read-only file, even to join
    return false;
  }
  dos::AtomicFile replacement(fileBehind(t.host_path));
  int out = openTarget(s, to, t, mode, ascii, replacement);
  if (out < 0) {
    creationError(s, to.dos_name);
    return false;
  }
  CopyStatus status = writeSources(sources, mode == WriteMode::kAppend ? 1 : 0, out, ascii);
  if (mode == WriteMode::kReplace) {
    std::string ignored;
    if (status == CopyStatus::kOk && !replacement.commit(ignored)) status = CopyStatus::kWriteError;
    if (status == CopyStatus::kOk) {
      dos::System::markProgram(t.host_path);
      return true;
    }
  } else {
    if (::close(out) != 0 && status == CopyStatus::kOk) status = CopyStatus::kWriteError;
    if (status == CopyStatus::kOk) return true;
    // A half-written copy is worth nothing and hides the failure; a joined-to original is kept.
    if (mode == WriteMode::kCreate) ::unlink(t.host_path.c_str());
  }
  if (status == CopyStatus::kInterrupted) return false;
  s.console.error(status == CopyStatus::kWriteError ? msg::kInsufficientDiskSpace
                                                    : msg::kAccessDenied);
  return false;
}

}  // namespace cmd::builtins
