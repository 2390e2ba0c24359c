#include "terminal_line_reader.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "console.h"
#include "doslib/key_mode.h"
#include "doslib/write_all.h"

namespace cmd {
namespace {

volatile sig_atomic_t g_continued = 0;
// The last line ended with a CR: a LF first thing is the rest of that CR LF.
bool g_after_cr = false;
void onContinue(int) { g_continued = 1; }

// The echo only: a terminal that takes no more has nothing to show.
void writeAll(int fd, std::string_view bytes) { dos::writeAll(fd, bytes); }

// Keys one at a time, no echo; Ctrl-C still interrupts. Set again after a stop and continue (the
// shell the user went back to puts its own settings on the terminal).
class KeyMode {
 public:
  explicit KeyMode(int fd) : mode_(fd, lineEditing()) {
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);  // no SA_RESTART: a read comes back after the continue
    ::sigaction(SIGCONT, &action, &saved_continue_);
  }
  ~KeyMode() { ::sigaction(SIGCONT, &saved_continue_, nullptr); }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  void apply() { mode_.reapply(); }

 private:
  static dos::KeyModeOptions lineEditing() {
    dos::KeyModeOptions options;
    options.enter_as_cr = true;
    return options;
  }
  dos::KeyMode mode_;
  struct sigaction saved_continue_ {};
};

enum class ByteRead { kByte, kNone, kInterrupted, kEnd };

// One byte; with `timeout_ms` >= 0 gives up after that long (kNone).
ByteRead readByte(int fd, int timeout_ms, char& byte) {
  if (timeout_ms >= 0) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? ByteRead::kInterrupted : ByteRead::kEnd;
    if (ready == 0) return ByteRead::kNone;
  }
  ssize_t n = ::read(fd, &byte, 1);
  if (n == 1) return ByteRead::kByte;
  if (n < 0 && errno == EINTR) return ByteRead::kInterrupted;
  return ByteRead::kEnd;
}

int terminalWidth(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

// Echoes the line as it changes, moving the cursor by rows and columns so that a line longer
// than the terminal is wide wraps and is edited across its rows.
class LineEcho {
 public:
  LineEcho(int fd, int column) : fd_(fd), width_(terminalWidth(fd)) {
    start_ = static_cast<size_t>(column) % width_;
  }

  void show(const std::string& text, size_t cursor) {
    std::string out;
    size_t same = 0;
    while (same < text.size() && same < shown_.size() && text[same] == shown_[same]) ++same;
    if (same < text.size() || same < shown_.size()) {
      moveTo(out, same);
      out += cp437ToHostText(text.substr(same));
      size_t end = text.size();
      if (shown_.size() > end) {  // blank out what the line was longer by
        out += std::string(shown_.size() - end, ' ');
        end = shown_.size();
      }
      at_ = end;
      // Writing up to the last column leaves the cursor there: the wrap waits for the next
      // character.
      wrap_pending_ = end > same && (start_ + end) % width_ == 0;
      shown_ = text;
    }
    moveTo(out, cursor);
    writeAll(fd_, out);
  }

  // The cursor to the end of the line, then `after`.
  void finish(std::string_view after) {
    std::string out;
    moveTo(out, shown_.size());
    out += after;
    writeAll(fd_, out);
  }

 private:
  void moveTo(std::string& out, size_t position) {
    size_t from = start_ + at_;
    size_t row = from / width_;
    size_t col = from % width_;
    if (wrap_pending_) {
      row -= 1;
      col = width_ - 1;
    }
    size_t to = start_ + position;
    size_t target_row = to / width_;
    size_t target_col = to % width_;
    at_ = position;
    wrap_pending_ = false;
    if (row == target_row && col == target_col) return;
    if (target_row < row) out += "\x1b[" + std::to_string(row - target_row) + "A";
    // Down by line feeds: the row may not exist yet at the bottom of the screen.
    for (size_t r = row; r < target_row; ++r) out += "\n";
    out += '\r';
    if (target_col > 0) out += "\x1b[" + std::to_string(target_col) + "C";
  }

  int fd_;
  size_t width_;
  size_t start_;
  std::string shown_;  // what the terminal shows of the line
  size_t at_ = 0;      // where the terminal's cursor stands in the line
  bool wrap_pending_ = false;
};

}  // namespace

int columnAfter(int column, std::string_view text) {
  bool escape = false;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (escape) {
      if (c >= 0x40 && c <= 0x7e && c != '[') escape = false;
    } else if (c == 0x1b) {
      escape = true;
    } else if (c == '\r' || c == '\n') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else if (c >= 0x20 && c != 0x7f) {
      ++column;
    }
  }
  return column;
}

bool readLineAtTerminal(int in_fd, int out_fd, int column, CommandHistory& history,
                        std::string& out) {
  KeyMode mode(in_fd);
  CommandLineEditor editor(history);
  LineEcho echo(out_fd, column);
  std::string pending;  // the bytes of a key not complete yet
  bool after_cr = g_after_cr;
  g_after_cr = false;
  // True when the key ended the line.
  auto take = [&](const dos::Key& key) {
    bool done = editor.press(key);
    if (editor.refused()) writeAll(out_fd, "\a");
    echo.show(editor.text(), editor.cursor());
    return done;
  };
  for (;;) {
    char byte = 0;
    // Inside an escape sequence the next byte must come soon, or the ESC was the Escape key.
    ByteRead got = readByte(in_fd, pending.empty() ? -1 : dos::kEscapeTimeMs, byte);
    if (got == ByteRead::kInterrupted && g_continued) {
      g_continued = 0;
      mode.apply();
      continue;
    }
    if (got == ByteRead::kInterrupted || got == ByteRead::kEnd) {
      echo.finish(got == ByteRead::kInterrupted ? "^C" : "\r\n");
      return false;
    }
    bool done = false;
    if (got == ByteRead::kNone) {
      dos::Decoded d = dos::decodeStalled(pending);
      pending.erase(0, d.length);
      if (d.key) done = take(*d.key);
    } else {
      bool line_feed_after_cr = after_cr && byte == '\n' && pending.empty();
      after_cr = false;
      if (line_feed_after_cr) continue;  // CR LF is one Enter
      pending += byte;
      while (!pending.empty() && !done) {
        dos::Decoded d = dos::decodeKey(pending);
        if (d.status == dos::Decoded::kPartial) break;
        pending.erase(0, d.length);
        if (d.key) done = take(*d.key);
      }
      after_cr = done && byte == '\r';
    }
    if (done) {
      g_after_cr = after_cr;
      echo.finish("\r\n");
      out = editor.text();
      history.add(out);
      return true;
    }
  }
}

bool HostConsole::readCommandLine(std::string& out) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return readLine(out);
  bool got = readLineAtTerminal(STDIN_FILENO, STDOUT_FILENO, column_, history_, out);
  column_ = 0;  // the line has ended, or "^C" is followed by a new line
  return got;
}

}  // namespace cmd
