#include "common.h"

#include <unistd.h>

#include <algorithm>

#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "file_identity.h"
#include "interrupt.h"
#include "messages.h"

namespace cmd::builtins {

void reportError(Session& s, int dos_error) {
  switch (dos_error) {
    case dos::kFileNotFound:
    case dos::kNoMoreFiles:
      s.console.error(msg::kFileNotFound);
      break;
    case dos::kPathNotFound:
      s.console.error(msg::kPathNotFound);
      break;
    case dos::kInvalidDrive:
      s.console.error(msg::kInvalidDrive);
      break;
    case dos::kAccessDenied:
      s.console.error(msg::kAccessDenied);
      break;
    default:
      s.console.error(std::string(dos::errorText(dos_error)));
      break;
  }
}

bool askYesNo(Session& s, std::string_view question, bool if_no_input) {
  for (;;) {
    s.console.writeGlyphs(question);
    s.console.write(" ");
    std::string answer;
    if (!s.console.readAnswer(answer)) {
      s.console.write("\r\n");
      return if_no_input;
    }
    std::string_view a = skipDelimiters(answer);
    if (!a.empty() && (a[0] == 'Y' || a[0] == 'y')) return true;
    if (!a.empty() && (a[0] == 'N' || a[0] == 'n')) return false;
  }
}

void pauseForKey(Session& s) {
  s.console.write(msg::kPressAnyKey);
  std::string ignored;
  s.console.readKey(ignored, false);
}

bool oneName(Session& s, const std::vector<std::string>& words) {
  if (words.empty()) {
    s.console.error(msg::kRequiredParameterMissing);
    return false;
  }
  if (words.size() > 1) {
    s.console.error(msg::kTooManyParameters);
    return false;
  }
  return true;
}

bool showText(Session& s, int fd) {
  if (outputIsFile(fd)) {
    s.console.error(msg::kContentLost);  // it would read what it writes, for ever
    s.error_level = 1;
    return false;
  }
  // A host text file is UTF-8 and goes out as it is; anything else is DOS text in CP437. The
  // first block decides, so that a large file streams instead of filling memory.
  char buf[65536];
  ssize_t n;
  int raw = -1;  // not decided yet
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && !interruptPending()) {
    std::string_view text(buf, static_cast<size_t>(n));
    size_t eof = text.find('\x1a');  // text ends at ^Z
    if (eof != std::string_view::npos) text = text.substr(0, eof);
    if (raw < 0) raw = isValidUtf8(text.substr(0, utf8PrefixEnd(text))) ? 1 : 0;
    if (raw) {
      s.console.writeRaw(text);
    } else {
      s.console.write(text);
    }
    if (eof != std::string_view::npos) break;
  }
  return true;
}

bool pathExists(const Session& s, std::string_view dos_path) {
  const dos::System& system = s.system;
  // NUL is there in every folder: "IF EXIST C:\WORK\NUL" is DOS's test for a folder.
  std::string base = dos::upperCase(dos::baseName(dos_path));
  if (base == "NUL" || base.rfind("NUL.", 0) == 0) {
    std::string folder(dos_path.substr(0, dos_path.size() - dos::baseName(dos_path).size()));
    dos::ResolvedPath r;
    int attributes = 0;
    if (folder.empty()) return true;
    return system.resolve(folder, r) == 0 && r.exists &&
           system.getAttributes(folder, attributes) == 0 && (attributes & dos::kDirectory);
  }
  // Otherwise files only, as in DOS: a folder is tested through its NUL.
  if (dos::hasWildcards(dos_path)) {
    std::vector<dos::DirEntry> entries;
    if (system.list(dos_path, 0, entries) != 0) return false;
    return std::any_of(entries.begin(), entries.end(),
                       [](const dos::DirEntry& e) { return !(e.attributes & dos::kDirectory); });
  }
  dos::ResolvedPath r;
  int attributes = 0;
  return system.resolve(dos_path, r) == 0 && r.exists &&
         system.getAttributes(dos_path, attributes) == 0 && !(attributes & dos::kDirectory);
}

}  // namespace cmd::builtins
