// MORE.COM: DOS's filter. Copies standard input to standard output a screenful at a time: at a
// terminal it stops when the screen is full, shows "-- More --" and goes on at any key, read
// from the terminal itself (standard input is the text). To a file or a pipe it copies all.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos_text.h"
#include "doslib/dos_messages.h"
#include "doslib/key_mode.h"

namespace {

constexpr const char* kMorePrompt = "-- More --";

// How many screen rows a line takes at `columns` per row (tabs to the next multiple of 8).
size_t rowsOf(const std::string& line, size_t columns) {
  size_t width = 0;
  for (char c : line) {
    auto b = static_cast<unsigned char>(c);
    if ((b & 0xc0) == 0x80) continue;  // the rest of a UTF-8 character
    width = c == '\t' ? (width / 8 + 1) * 8 : width + 1;
  }
  return width == 0 ? 1 : (width + columns - 1) / columns;
}

}  // namespace

int main(int argc, char**) {
  if (argc > 1) {
    filters::complain("MORE", dos::msg::kTooManyParameters);
    return 1;
  }
  filters::DosTextReader reader(stdin);
  bool paging = ::isatty(STDOUT_FILENO) != 0;
  int keys = paging ? ::open("/dev/tty", O_RDONLY | O_CLOEXEC) : -1;
  paging = keys >= 0;
  size_t rows = 25, columns = 80;
  struct winsize size {};
  if (paging && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    if (size.ws_row > 1) rows = size.ws_row;
    if (size.ws_col > 0) columns = size.ws_col;
  }
  std::string line;
  size_t used = 0;  // rows written since the last stop
  while (reader.next(line)) {
    size_t need = rowsOf(line, columns);
    if (paging && used > 0 && used + need > rows - 1) {
      std::fputs(kMorePrompt, stdout);
      std::fflush(stdout);
      if (!dos::readOneKey(keys)) break;  // Ctrl-D: the reader has seen enough
      std::fputs("\r\n", stdout);
      used = 0;
    }
    filters::writeLine(stdout, line);
    used += need;
  }
  if (keys >= 0) ::close(keys);
  std::fflush(stdout);
  return 0;
}
