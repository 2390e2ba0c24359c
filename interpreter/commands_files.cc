// The built-ins on folders and files: CD, MD, RD, DEL, REN, TYPE.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "builtin_reads.h"
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "file_identity.h"
#include "interpreter.h"
#include "messages.h"

namespace cmd {

namespace {

// Only plain arguments (switches are handled or refused by each command).
std::vector<std::string> plainArguments(std::string_view tail, std::vector<std::string>& switches) {
  std::vector<std::string> plain;
  for (std::string& a : builtinArguments(tail)) {
    if (a.size() == 2 && a[0] == '/') {
      switches.push_back(dos::upperCase(a));
    } else {
      plain.push_back(std::move(a));
    }
  }
  return plain;
}

// DEL, MD, RD and TYPE take one name: none is "Required parameter missing", more (a host
// folder with a blank, unquoted) is refused whole rather than acting on the first word.
bool oneArgument(Console& console, const std::vector<std::string>& args) {
  if (args.empty()) {
    console.error(msg::kRequiredParameterMissing);
    return false;
  }
  if (args.size() > 1) {
    console.error(msg::kTooManyParameters);
    return false;
  }
  return true;
}

}  // namespace

size_t utf8PrefixEnd(std::string_view s) {
  // Back over at most 3 continuation bytes and the lead byte of a sequence cut by the block end.
  size_t end = s.size();
  for (size_t k = 0; k < 4 && k < s.size(); ++k) {
    auto c = static_cast<unsigned char>(s[s.size() - 1 - k]);
    if ((c & 0xc0) == 0x80) continue;
    if (c >= 0xc0) end = s.size() - 1 - k;
    break;
  }
  return end;
}

namespace {

// A name as its characters: bytes for CP437, whole sequences for a host (UTF-8) name.
using Units = std::vector<std::string>;

Units byteUnits(std::string_view s) {
  Units u;
  for (char c : s) u.emplace_back(1, c);
  return u;
}

Units utf8Units(std::string_view s) {
  Units u;
  for (size_t i = 0; i < s.size();) {
    size_t len = 1;
    while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xc0) == 0x80) ++len;
    u.emplace_back(s.substr(i, len));
    i += len;
  }
  return u;
}

// '?' keeps the character in its place, '*' keeps the rest of the name part, anything else
// replaces; the name part and the extension separately.
std::string templateUnits(const Units& name, const Units& pattern) {
  auto split = [](const Units& s, Units& stem, Units& ext) {
    auto dot = std::find(s.rbegin(), s.rend(), ".");
    size_t at = dot == s.rend() ? s.size() : static_cast<size_t>(s.rend() - dot) - 1;
    stem.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at));
    ext.assign(s.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, s.size())), s.end());
  };
  auto part = [](const Units& src, const Units& pat) {
    std::string out;
    for (size_t i = 0; i < pat.size(); ++i) {
      if (pat[i] == "*") {
        for (size_t k = i; k < src.size(); ++k) out += src[k];
        return out;
      }
      if (pat[i] != "?") {
        out += pat[i];
      } else if (i < src.size()) {
        out += src[i];
      }
    }
    return out;
  };
  Units ns, ne, ps, pe;
  split(name, ns, ne);
  split(pattern, ps, pe);
  std::string stem = part(ns, ps);
  std::string ext = part(ne, pe);
  return ext.empty() ? stem : stem + "." + ext;
}

}  // namespace

std::string applyTemplate(std::string_view name, std::string_view pattern) {
  return templateUnits(byteUnits(name), byteUnits(pattern));
}

std::string applyHostTemplate(std::string_view host_name, std::string_view pattern) {
  Units p;
  for (const std::string& c : byteUnits(pattern)) p.push_back(dos::dosNameToHost(c));
  return templateUnits(utf8Units(host_name), p);
}

bool isSpellable(const dos::DirEntry& e) { return dos::dosNameToHost(e.name) == e.host_name; }

int deleteHostFile(const std::string& host_path) {
  struct stat st;
  if (::lstat(host_path.c_str(), &st) != 0) return dos::kFileNotFound;
  // The rules of the DOS personality's own delete: no folders, no read-only files.
  bool read_only = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
  if (S_ISDIR(st.st_mode) || read_only) return dos::kAccessDenied;
  return ::unlink(host_path.c_str()) == 0 ? 0 : dos::errorFromErrno(errno);
}

int renameHostFile(const std::string& from, const std::string& to) {
  // Never replaces, as DOS's rename.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EEXIST ? dos::kAccessDenied : dos::errorFromErrno(errno);
}

void Interpreter::cmdCd(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  if (!switches.empty()) {
    console_.error(msg::kInvalidSwitch);
    return;
  }
  if (args.size() > 1) {
    console_.error(msg::kTooManyParameters);
    return;
  }
  if (args.empty() || (args[0].size() == 2 && args[0][1] == ':')) {
    char letter = args.empty() ? system_.currentDrive() : dos::upperCase(args[0])[0];
    std::string dir;
    if (system_.currentDirectory(letter, dir) != 0) {
      console_.error(msg::kInvalidDrive);
      return;
    }
    console_.nameLine(std::string(1, letter) + ":\\" + dir);
    return;
  }
  int err = system_.changeDirectory(args[0]);
  if (err == dos::kInvalidDrive) {
    console_.error(msg::kInvalidDrive);
  } else if (err != 0) {
    console_.error(msg::kInvalidDirectory);
  }
}

void Interpreter::cmdMd(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  if (!oneArgument(console_, args)) return;
  int err = system_.makeDirectory(args[0]);
  if (err == dos::kInvalidDrive) {
    console_.error(msg::kInvalidDrive);
  } else if (err != 0) {
    console_.error(msg::kUnableToCreateDirectory);
  }
}

void Interpreter::cmdRd(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  if (!oneArgument(console_, args)) return;
  int err = system_.removeDirectory(args[0]);
  if (err == dos::kInvalidDrive) {
    console_.error(msg::kInvalidDrive);
  } else if (err == dos::kCurrentDirectory) {
    console_.error(msg::kRemoveCurrentDirectory + args[0]);
  } else if (err != 0) {
    console_.error(msg::kRdFailure1);
    console_.error(msg::kRdFailure2);
  }
}

void Interpreter::cmdDel(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  bool ask_each = !switches.empty() && switches[0] == "/P";
  if (!oneArgument(console_, args)) return;
  std::string pattern = args[0];
  dos::ResolvedPath r;
  int err = system_.resolve(pattern, r);
  if (err == 0 && r.exists) {
    int attributes = 0;
    if (system_.getAttributes(pattern, attributes) == 0 && (attributes & dos::kDirectory)) {
      pattern += "\\*.*";  // DEL of a folder empties it, as in DOS
    } else if (!dos::hasWildcards(pattern) && !ask_each) {
      // A plain name is the one file it resolves to, never its other-case namesakes.
      if (int result = system_.deleteFile(pattern); result != 0) reportError(result);
      return;
    }
  }
  std::string base = dos::upperCase(dos::baseName(pattern));
  if (base.empty()) pattern += "*.*", base = "*.*";
  std::vector<dos::DirEntry> entries;
  err = system_.list(pattern, 0, entries);
  if (err != 0 && err != dos::kNoMoreFiles) {
    reportError(err);
    return;
  }
  std::erase_if(entries, [](const dos::DirEntry& e) { return e.attributes & dos::kDirectory; });
  if (entries.empty()) {
    console_.error(msg::kFileNotFound);
    return;
  }
  if (!dos::hasWildcards(pattern)) {
    // DEL /P of a plain name: only the entry it resolves to.
    std::erase_if(entries, [&](const dos::DirEntry& e) {
      return e.host_name != r.host_path.substr(r.host_path.rfind('/') + 1);
    });
  }
  if ((base == "*.*" || base == "*") && !ask_each) {
    console_.line(msg::kDeleteAll1);
    if (!askYesNo(msg::kDeleteAll2, false)) return;
  }
  std::string folder = pattern.substr(0, pattern.size() - dos::baseName(pattern).size());
  dos::ResolvedPath where;
  system_.resolve(folder.empty() ? "." : folder, where);
  bool denied = false;
  for (const dos::DirEntry& e : entries) {
    if (ask_each && !askYesNo(folder + e.name + ",    Delete (Y/N)?", false)) continue;
    int result = isSpellable(e) ? system_.deleteFile(folder + e.name)
                                : deleteHostFile(where.host_path + "/" + e.host_name);
    if (result != 0) denied = true;
  }
  if (denied) console_.error(msg::kAccessDenied);
}

void Interpreter::cmdRen(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  if (args.size() != 2) {
    console_.error(msg::kInvalidNumberOfParameters);
    return;
  }
  const std::string& from = args[0];
  std::string_view to = args[1];
  if (to.find_first_of("\\:") != std::string_view::npos) {
    console_.error(msg::kInvalidParameter);  // DOS renames in place only
    return;
  }
  std::string folder = from.substr(0, from.size() - dos::baseName(from).size());
  std::vector<dos::DirEntry> entries;
  if (dos::hasWildcards(from)) {
    system_.list(from, 0, entries);
  } else {
    entries.emplace_back().name = dos::baseName(from);
    entries.back().host_name = dos::dosNameToHost(entries.back().name);
  }
  dos::ResolvedPath where;
  system_.resolve(folder.empty() ? "." : folder, where);
  bool failed = entries.empty();
  for (const dos::DirEntry& e : entries) {
    int result;
    if (isSpellable(e)) {
      std::string target = dos::hasWildcards(to) ? applyTemplate(e.name, to) : std::string(to);
      result = system_.rename(folder + e.name, folder + target);
    } else {
      // Renamed on the host, so that the characters a DOS name cannot hold are kept.
      std::string target =
          dos::hasWildcards(to) ? applyHostTemplate(e.host_name, to) : dos::dosNameToHost(to);
      result = renameHostFile(where.host_path + "/" + e.host_name, where.host_path + "/" + target);
    }
    if (result != 0) failed = true;
  }
  if (failed) console_.error(msg::kRenFailure);
}

std::vector<std::string> typeReads(const dos::System& system, std::string_view tail) {
  std::vector<std::string> switches, read;
  for (const std::string& name : plainArguments(tail, switches)) {
    dos::ResolvedPath r;
    if (system.resolve(name, r) == 0 && r.exists) read.push_back(r.host_path);
  }
  return read;
}

void Interpreter::cmdType(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> args = plainArguments(tail, switches);
  if (!oneArgument(console_, args)) return;
  if (dos::hasWildcards(args[0])) {
    console_.error(msg::kInvalidFilenameOrNotFound);
    return;
  }
  int fd = -1;
  int attributes = 0;
  if ((system_.getAttributes(args[0], attributes) == 0 && (attributes & dos::kDirectory)) ||
      system_.openRead(args[0], fd) != 0) {
    console_.error(msg::kFileNotFound);
    return;
  }
  showText(fd);
  ::close(fd);
}

bool Interpreter::showText(int fd) {
  // A host text file is UTF-8 and goes out as it is; anything else is DOS text in CP437. The
  // first block decides, so that a large file streams instead of filling memory.
  if (outputIsFile(fd)) {
    console_.error(msg::kContentLost);  // it would read what it writes, for ever
    error_level_ = 1;
    return false;
  }
  char buf[65536];
  ssize_t n;
  int raw = -1;  // not decided yet
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && !interruptPending()) {
    std::string_view text(buf, static_cast<size_t>(n));
    size_t eof = text.find('\x1a');  // TYPE reads text: ^Z ends it
    if (eof != std::string_view::npos) text = text.substr(0, eof);
    if (raw < 0) raw = isValidUtf8(text.substr(0, utf8PrefixEnd(text))) ? 1 : 0;
    if (raw) {
      console_.writeRaw(text);
    } else {
      console_.write(text);
    }
    if (eof != std::string_view::npos) break;
  }
  return true;
}

}  // namespace cmd
