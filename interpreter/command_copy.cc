// COPY: single files, wildcards, a folder as target, joining with '+' (ASCII by default, byte for
// byte with /B), and the refusal to copy a file onto itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "builtin_reads.h"
#include "doslib/wildcard.h"
#include "doslib/write_all.h"
#include "file_helpers.h"
#include "interpreter.h"
#include "messages.h"
#include "utilities/common/atomic_file.h"

namespace cmd {

namespace {

constexpr char kCtrlZ = '\x1a';

struct CopyPlan {
  std::vector<std::string> sources;  // joined with '+' when more than one
  std::string target;                // empty: the current directory
  bool binary = false, ascii = false;
};

bool parsePlan(std::string_view tail, CopyPlan& plan, std::string& error) {
  std::vector<std::string> words;
  for (std::string& a : builtinArguments(tail)) {
    std::string up = dos::upperCase(a);
    if (up == "/B") {
      plan.binary = true, plan.ascii = false;
    } else if (up == "/A") {
      plan.ascii = true, plan.binary = false;
    } else if (up == "/V") {
      // verification was a floppy-era safety net; writes are checked anyway
    } else if (a.size() == 2 && a[0] == '/') {
      error = msg::kInvalidSwitch;
      return false;
    } else {
      words.push_back(std::move(a));
    }
  }
  // "A + B C": the sources are the words joined by '+'; one word after them is the target.
  size_t i = 0;
  while (i < words.size()) {
    if (words[i] == "+") {
      ++i;
      continue;
    }
    bool joined = plan.sources.empty() || words[i - 1] == "+";
    if (!joined) break;
    plan.sources.push_back(words[i++]);
  }
  if (i < words.size()) plan.target = words[i++];
  if (plan.sources.empty()) {
    error = msg::kRequiredParameterMissing;
    return false;
  }
  if (i < words.size()) {
    error = msg::kInvalidNumberOfParameters;
    return false;
  }
  return true;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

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

struct SourceFile {
  std::string dos_path;  // as listed: the folder typed and the name found
  std::string name;      // the name alone
  std::string host_path;
  std::string host_name;  // the name alone, as the host stores it
  bool spellable = true;  // false: the name holds characters CP437 lacks
};

// Every source pattern as the files it names (a folder names all its files). 0, or the DOS
// error of a pattern that cannot be listed.
int collectSources(const dos::System& system, const std::vector<std::string>& patterns,
                   std::vector<SourceFile>& files, bool& any_wildcards) {
  for (const std::string& pattern : patterns) {
    any_wildcards |= dos::hasWildcards(pattern);
    std::string folder = pattern.substr(0, pattern.size() - dos::baseName(pattern).size());
    std::string listed = pattern;
    int attributes = 0;
    if (!dos::hasWildcards(pattern) && system.getAttributes(pattern, attributes) == 0 &&
        (attributes & dos::kDirectory)) {
      listed = pattern + "\\*.*", folder = pattern + "\\";
      any_wildcards = true;
    }
    std::vector<dos::DirEntry> entries;
    int err = system.list(listed, 0, entries);
    if (err != 0 && err != dos::kNoMoreFiles) return err;
    // The host name, not the DOS form: a name with characters outside CP437 shows '?' for them.
    dos::ResolvedPath where;
    if (system.resolve(folder.empty() ? "." : folder, where) != 0) continue;
    for (const dos::DirEntry& e : entries) {
      if (e.attributes & dos::kDirectory) continue;
      files.push_back({folder + e.name, e.name, where.host_path + "/" + e.host_name, e.host_name,
                       isSpellable(e)});
    }
  }
  return 0;
}

// Where one source goes: into the target folder, through a wildcard template, or the target.
std::string targetName(const std::string& target, bool is_folder, const SourceFile& f) {
  if (is_folder) {
    char last = target.back();
    bool sep = last == '\\' || last == '/' || last == ':';
    return target + (sep ? "" : "\\") + f.name;
  }
  if (dos::hasWildcards(target)) {
    std::string_view base = dos::baseName(target);
    return target.substr(0, target.size() - base.size()) + applyTemplate(f.name, base);
  }
  return target;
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

}  // namespace

std::vector<std::string> copyReads(const dos::System& system, std::string_view tail) {
  CopyPlan plan;
  std::string error;
  std::vector<SourceFile> files;
  bool any_wildcards = false;
  std::vector<std::string> read;
  if (!parsePlan(tail, plan, error)) return read;
  collectSources(system, plan.sources, files, any_wildcards);
  for (const SourceFile& f : files) read.push_back(f.host_path);
  return read;
}

void Interpreter::cmdCopy(std::string_view tail) {
  CopyPlan plan;
  std::string error;
  // The count, and ERRORLEVEL 1 when fewer files were copied than were meant to be, so that a
  // batch file (and the caller of /C) can tell.
  auto done = [this](int count, int meant = 1) {
    std::string n = std::to_string(count);
    console_.line(std::string(n.size() < 9 ? 9 - n.size() : 0, ' ') + n + msg::kFilesCopied);
    if (count < meant) error_level_ = 1;
  };
  if (!parsePlan(tail, plan, error)) {
    console_.error(error);
    error_level_ = 1;
    return;
  }
  if (plan.sources.size() == 1 && dos::upperCase(plan.sources[0]) == "CON") {
    done(copyFromConsole(plan.target) ? 1 : 0);
    return;
  }
  std::vector<SourceFile> files;
  bool any_wildcards = false;
  if (int err = collectSources(system_, plan.sources, files, any_wildcards); err != 0) {
    reportError(err);
    done(0);
    return;
  }
  if (files.empty()) {
    console_.error(msg::kFileNotFoundNamed + dos::upperCase(plan.sources[0]));
    done(0);
    return;
  }
  bool join = plan.sources.size() > 1;
  std::string target = plan.target;
  if (dos::upperCase(target) == "CON" || dos::upperCase(target) == "CON:") {
    // "COPY FILE CON" shows the files: CON is the console, not a file to make.
    int shown = 0;
    for (const SourceFile& f : files) {
      if (any_wildcards || join) console_.nameLine(f.dos_path);
      int in = ::open(f.host_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) continue;
      if (showText(in)) ++shown;
      ::close(in);
    }
    int meant = join ? 1 : static_cast<int>(files.size());
    done(join ? std::min(shown, 1) : shown, meant);
    return;
  }
  // "COPY A+B" with no target appends to A.
  if (target.empty() && join) target = files[0].dos_path;
  if (target.empty()) target = ".";
  dos::ResolvedPath t;
  int terr = system_.resolve(target, t);
  if (terr != 0) {
    reportError(terr);
    done(0);
    return;
  }
  int tattr = 0;
  bool target_is_folder =
      t.exists && system_.getAttributes(target, tattr) == 0 && (tattr & dos::kDirectory);
  // "COPY A.TXT NEW\": the backslash says NEW is a folder; without one there is nowhere to go
  // (a file of that name would be a surprise).
  if (!target_is_folder && (target.back() == '\\' || target.back() == '/')) {
    console_.error(msg::kPathNotFound);
    done(0);
    return;
  }
  // Wildcards with a single file as target join the files into it, as DOS does.
  if (any_wildcards && !target_is_folder && !dos::hasWildcards(target) && files.size() > 1)
    join = true;
  bool ascii = plan.ascii || (join && !plan.binary);

  auto targetFor = [&](const SourceFile& f) { return targetName(target, target_is_folder, f); };
  // A name that DOS cannot spell keeps its host characters in the copy's name.
  auto hostTargetFor = [&](const SourceFile& f) -> std::string {
    if (f.spellable) return {};
    if (target_is_folder) return t.host_path + "/" + f.host_name;
    if (!dos::hasWildcards(target)) return {};
    std::string dos_folder = target.substr(0, target.size() - dos::baseName(target).size());
    dos::ResolvedPath folder;
    if (system_.resolve(dos_folder.empty() ? "." : dos_folder, folder) != 0) return {};
    return folder.host_path + "/" + applyHostTemplate(f.host_name, dos::baseName(target));
  };

  // As DOS, each source is named as it is copied when there are several or a pattern chose them.
  bool name_sources = any_wildcards || join;
  if (!join) {
    int copied = 0;
    for (const SourceFile& f : files) {
      if (interruptPending()) break;
      if (name_sources) console_.nameLine(f.dos_path);
      if (copyOne({f.host_path}, targetFor(f), ascii, false, hostTargetFor(f))) ++copied;
      if (exit_requested_) break;
    }
    done(copied, static_cast<int>(files.size()));
    return;
  }
  std::vector<std::string> hosts;
  for (const SourceFile& f : files) {
    console_.nameLine(f.dos_path);
    hosts.push_back(f.host_path);
  }
  done(copyOne(hosts, targetFor(files[0]), ascii, true) ? 1 : 0);
}

// "File creation error - NAME": with wildcards or a folder as target, the name says which of the
// files could not be made.
void Interpreter::creationError(std::string_view target) {
  console_.error(std::string(msg::kFileCreationError) + " - " + std::string(target));
}

// COPY CON FILE: what the user types, up to ^Z (or the end of the input), into the file. It
// streams: piped input of any size goes through in blocks. Lines end in CR LF, as DOS wrote
// them.
bool Interpreter::copyFromConsole(const std::string& target) {
  if (target.empty()) {
    console_.error(msg::kCopiedOntoItself);
    return false;
  }
  dos::ResolvedPath t;
  if (system_.resolve(target, t) != 0) {
    creationError(target);
    return false;
  }
  // An existing file is replaced only once the text is complete: Ctrl-C keeps it.
  util::AtomicFile replacement(fileBehind(t.host_path));
  int out = -1;
  std::string ignored;
  int attributes = 0;
  if (t.exists) {
    bool read_only = system_.getAttributes(target, attributes) != 0 ||
                     (attributes & (dos::kReadOnly | dos::kDirectory));
    if (!read_only && replacement.open(ignored)) out = replacement.fd();
  } else if (system_.create(target, out) != 0) {
    out = -1;
  }
  if (out < 0) {
    creationError(target);
    return false;
  }
  bool ok = true, ended = false, last_cr = false;
  std::string chunk, text;
  while (ok && !ended && console_.readChunk(chunk)) {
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
  if (!interrupted) console_.error(msg::kInsufficientDiskSpace);
  return false;
}

// Writes the sources, one after the other, into the DOS file `target`. When the target is the
// first source of a join, the others are appended to it; when it is any other source, nothing
// is written (DOS would have destroyed that source before reading it).
bool Interpreter::copyOne(const std::vector<std::string>& sources, const std::string& target,
                          bool ascii, bool join, const std::string& host_target) {
  dos::ResolvedPath t;
  if (system_.resolve(target, t) != 0 && host_target.empty()) {
    creationError(target);
    return false;
  }
  if (!host_target.empty()) {
    struct stat st;
    t.host_path = host_target;
    t.exists = ::lstat(host_target.c_str(), &st) == 0;
  }
  bool append = false;
  if (t.exists) {
    for (size_t i = 0; i < sources.size(); ++i) {
      if (!sameFile(sources[i], t.host_path)) continue;
      if (i == 0 && join) {
        append = true;
      } else {
        console_.error(join ? msg::kContentLost : msg::kCopiedOntoItself);
        return false;
      }
    }
  }
  int out = -1;
  int attributes = 0;
  util::AtomicFile replacement(fileBehind(t.host_path));
  bool replacing = t.exists && !append;
  if (append && system_.getAttributes(target, attributes) == 0 && (attributes & dos::kReadOnly)) {
    console_.error(msg::kAccessDenied);  // DOS never writes a read-only file, even to join
    return false;
  }
  if (append) {
    out = ::open(t.host_path.c_str(), O_RDWR | O_CLOEXEC);
    if (out >= 0 && ascii) {
      // The text of the first file ends at its ^Z; what follows is replaced.
      off_t end = ::lseek(out, 0, SEEK_END), pos = 0;
      char buf[65536];
      ::lseek(out, 0, SEEK_SET);
      ssize_t n;
      while ((n = ::read(out, buf, sizeof buf)) > 0) {
        const char* z = static_cast<const char*>(memchr(buf, kCtrlZ, static_cast<size_t>(n)));
        if (z) {
          end = pos + (z - buf);
          break;
        }
        pos += n;
      }
      if (::ftruncate(out, end) != 0) {
      }
    }
    if (out >= 0) ::lseek(out, 0, SEEK_END);
  } else if (t.exists) {
    // The copy is written beside the old file and replaces it only when complete: a full disk
    // or Ctrl-C leaves the old file whole.
    struct stat st;
    bool writable = ::stat(t.host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    (st.st_mode & S_IWUSR) != 0 &&
                    (!host_target.empty() || (system_.getAttributes(target, attributes) == 0 &&
                                              !(attributes & dos::kReadOnly)));
    std::string ignored;
    if (writable && replacement.open(ignored)) out = replacement.fd();
  } else if (!host_target.empty()) {
    out = ::open(host_target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out >= 0) dos::System::markProgram(host_target);
  } else if (system_.create(target, out) != 0) {
    out = -1;
  }
  if (out < 0) {
    creationError(target);
    return false;
  }
  CopyStatus status = CopyStatus::kOk;
  for (size_t i = append ? 1 : 0; i < sources.size() && status == CopyStatus::kOk; ++i) {
    int in = ::open(sources[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      status = CopyStatus::kReadError;
      break;
    }
    status = appendFile(in, out, ascii);
    ::close(in);
  }
  if (status == CopyStatus::kOk && ascii) {
    char z = kCtrlZ;
    if (!writeAll(out, &z, 1)) status = CopyStatus::kWriteError;
  }
  if (replacing) {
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
    if (!append) ::unlink(t.host_path.c_str());
  }
  if (status == CopyStatus::kInterrupted) return false;
  console_.error(status == CopyStatus::kWriteError ? msg::kInsufficientDiskSpace
                                                   : msg::kAccessDenied);
  return false;
}

}  // namespace cmd
