#include "console.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "doslib/cp437.h"
#include "doslib/key_mode.h"
#include "doslib/write_all.h"
#include "terminal_line_reader.h"

namespace cmd {

void Console::line(std::string_view text) {
  std::string s(text);
  s += "\r\n";
  write(s);
}

void Console::nameLine(std::string_view text) {
  writeGlyphs(text);
  write("\r\n");
}

std::string typedTextToCp437(std::string_view utf8, bool keep_controls) {
  return dos::hostTextToDos(utf8, keep_controls);  // the one rule of every DOS program
}

namespace {

// False with errno set when the bytes could not all be written.
bool writeAll(int fd, std::string_view bytes) { return dos::writeAll(fd, bytes); }

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

constexpr size_t kLineBytesKept = 4096;

}  // namespace

void HostConsole::writeOut(std::string_view bytes) {
  // A closed pipe ends quietly, as DOS carried on; no room for the text is a failure to report.
  if (!writeAll(STDOUT_FILENO, bytes) && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT))
    write_failed_ = true;
}

void HostConsole::write(std::string_view text) {
  writeOut(cp437ToHostText(text));
  column_ = columnAfter(column_, text);
}

void HostConsole::writeRaw(std::string_view bytes) { writeOut(bytes); }

void HostConsole::writeGlyphs(std::string_view text) {
  writeOut(dos::cp437ToUtf8(text));
  column_ += static_cast<int>(text.size());  // every byte one glyph
}

void HostConsole::error(std::string_view text) {
  writeAll(STDERR_FILENO, dos::cp437ToUtf8(text) + "\r\n");
}

bool HostConsole::takeWriteFailure() { return std::exchange(write_failed_, false); }

bool HostConsole::readAnswer(std::string& out) {
  if (!readLine(out)) return false;
  if (!isTerminal(STDIN_FILENO)) write(out + "\r\n");
  return true;
}

bool HostConsole::readLine(std::string& out) {
  std::string bytes;
  for (;;) {
    char c;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) return false;  // Ctrl-C: the caller decides
    if (n < 0) return false;
    if (n == 0) {
      if (bytes.empty()) return false;
      break;
    }
    if (c == '\n') break;
    // A line is used only as far as its first characters (DOS took 127): a line of any length
    // is read through without being held.
    if (bytes.size() < kLineBytesKept) bytes += c;
  }
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  // ^Z is DOS's end of typed text (COPY CON): it survives the conversion, which drops controls.
  out.clear();
  size_t start = 0;
  for (size_t z; (z = bytes.find('\x1a', start)) != std::string::npos; start = z + 1)
    out += typedTextToCp437(std::string_view(bytes).substr(start, z - start)) + '\x1a';
  out += typedTextToCp437(std::string_view(bytes).substr(start));
  return true;
}

bool HostConsole::readChunk(std::string& out) {
  if (isTerminal(STDIN_FILENO)) return Console::readChunk(out);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return false;  // Ctrl-C: the caller decides
    if (n <= 0) return false;
    out.assign(buf, static_cast<size_t>(n));
    return true;
  }
}

bool HostConsole::readKey(std::string& out, bool show) {
  if (!isTerminal(STDIN_FILENO)) {
    if (!readLine(out)) return false;
    write(show ? out + "\r\n" : "\r\n");
    return true;
  }
  // A whole character; Ctrl-C (the read interrupted) is for the caller to decide on.
  const std::optional<std::string> key = dos::readOneKey(STDIN_FILENO);
  if (!key) return false;
  out = typedTextToCp437(*key);
  bool shown = show && static_cast<unsigned char>((*key)[0]) >= 32 && (*key)[0] != 127;
  write(shown ? out + "\r\n" : "\r\n");
  return true;
}

}  // namespace cmd
