#include "utilities/common/console_key.h"

#include <unistd.h>

#include <istream>
#include <ostream>

#include "doslib/key_mode.h"

namespace util {

namespace {

// One key from the terminal `fd`; `echo` gets the key when printable, then a line end.
template <typename Echo>
std::optional<std::string> answerKey(int fd, Echo echo) {
  std::optional<std::string> key = dos::readOneKey(fd);
  if (!key) return std::nullopt;
  const char first = (*key)[0];
  const bool printable = static_cast<unsigned char>(first) >= ' ' && first < 0x7f;
  echo(printable ? std::string(1, first) + "\n" : std::string("\n"));
  if (first == '\n' || first == '\r') return std::string();
  return std::string(1, first);
}

}  // namespace

std::optional<std::string> readAnswer(std::istream& lines, std::ostream& echo, int fd) {
  if (isatty(fd))
    return answerKey(fd, [&echo](const std::string& text) { echo << text << std::flush; });
  std::string line;
  if (!std::getline(lines, line)) return std::nullopt;
  return line;
}

std::optional<std::string> readAnswer(std::FILE* lines, std::FILE* echo, int fd) {
  if (isatty(fd)) {
    return answerKey(fd, [echo](const std::string& text) {
      std::fputs(text.c_str(), echo);
      std::fflush(echo);
    });
  }
  std::string line;
  for (int c = std::fgetc(lines); c != '\n'; c = std::fgetc(lines)) {
    if (c == EOF) {
      if (line.empty()) return std::nullopt;
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

}  // namespace util
