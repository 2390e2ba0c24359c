#include "machine/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <variant>

#include "doslib/cp437.h"
#include "doslib/terminal_keys.h"
#include "doslib/write_all.h"
#include "screen/terminal_reports.h"

namespace machine {

volatile int Console::interrupted = 0;

namespace {

// The character a host input byte sequence stands for, for input that is not a terminal: UTF-8
// becomes CP437 where CP437 has the character; any other byte passes as it is (a file already
// in CP437).
size_t decodeText(std::string_view bytes, std::string& out) {
  size_t n = dos::utf8SequenceLength(bytes, 0);
  if (n <= 1) {
    out += bytes[0];
    return 1;
  }
  // The code point of the sequence.
  char32_t c = static_cast<unsigned char>(bytes[0]) & (0x7f >> n);
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3f);
  int b = dos::unicodeToCp437(c);
  if (b < 0) {
    out += static_cast<char>(dos::kUnspellableKey);
  } else {
    out += static_cast<char>(b);
  }
  return n;
}

}  // namespace

Console::Console(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  in_tty_ = ::isatty(in_fd) == 1;
  out_tty_ = ::isatty(out_fd) == 1;
}

Console::~Console() {
  flush();
  restoreTerminal();
}

int Console::terminalRows() const {
  winsize size{};
  if (!out_tty_ || ::ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

void Console::write(std::string_view cp437) {
  for (char ch : cp437) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 128) {
      out_ += ch;
    } else {
      dos::appendUtf8(out_, dos::cp437ToUnicode(b));
    }
  }
  if (out_.size() >= 4096) flush();
}

void Console::writeRaw(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= 4096) flush();
}

void Console::flush() {
  if (out_.empty()) return;
  dos::writeAll(out_fd_, out_, dos::WhenFull::kWait);
  out_.clear();
}

void Console::enterInputMode() {
  if (input_mode_ || !in_tty_) return;
  if (!saved_valid_) {
    if (::tcgetattr(in_fd_, &saved_) != 0) return;
    saved_valid_ = true;
  }
  termios raw = saved_;
  if (screen_mode_) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Characters one at a time and no echo; Ctrl-C still signals (ISIG), as the programs the
  // shell starts expect.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(in_fd_, TCSANOW, &raw) == 0) input_mode_ = true;
}

void Console::enterScreenMode() {
  if (screen_mode_ || !out_tty_) return;
  screen_mode_ = true;
  int fd = in_tty_ ? in_fd_ : out_fd_;
  if (!saved_valid_ && ::tcgetattr(fd, &saved_) == 0) saved_valid_ = true;
  if (saved_valid_) {
    termios t;
    ::tcgetattr(fd, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  writeRaw("\x1b[?7l");
  flush();
}

void Console::enableMouse() {
  if (mouse_ || !out_tty_ || !in_tty_) return;
  mouse_ = true;
  writeRaw("\x1b[?1000h\x1b[?1006h");
  flush();
}

void Console::restoreTerminal() {
  if (screen_mode_ || mouse_) {
    if (mouse_) writeRaw("\x1b[?1006l\x1b[?1000l");
    // Wrapping back on, the cursor shown, colours reset.
    if (screen_mode_) writeRaw("\x1b[0m\x1b[?25h\x1b[?7h");
    flush();
    mouse_ = false;
    screen_mode_ = false;
  }
  if (saved_valid_) ::tcsetattr(in_tty_ ? in_fd_ : out_fd_, TCSANOW, &saved_);
  input_mode_ = false;
}

bool Console::fill(int timeout_ms) {
  if (ended_) return false;
  pollfd p{in_fd_, POLLIN, 0};
  int r = ::poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  char buf[256];
  ssize_t n = ::read(in_fd_, buf, sizeof buf);
  if (n < 0) return false;
  if (n == 0) {
    ended_ = true;
    return false;
  }
  raw_.append(buf, static_cast<size_t>(n));
  return true;
}

bool Console::decodePending(bool stalled) {
  bool any = false;
  while (!raw_.empty()) {
    if (!in_tty_) {
      size_t n = dos::utf8SequenceLength(raw_, 0);
      if (n == 0 && raw_.size() < 4 && !stalled && !ended_ &&
          static_cast<unsigned char>(raw_[0]) >= 0xc0)
        break;  // maybe the start of a character cut by the read
      raw_.erase(0, decodeText(raw_, ready_));
      any = true;
      continue;
    }
    if (mouse_) {
      if (std::optional<screen::Report> report = screen::decodeReport(raw_, false)) {
        raw_.erase(0, std::max<size_t>(report->length, 1));
        if (auto* event = std::get_if<screen::MouseEvent>(&report->what); event && on_mouse_)
          on_mouse_(*event);
        continue;
      }
    }
    dos::Decoded d = stalled ? dos::decodeStalled(raw_) : dos::decodeKey(raw_);
    if (d.status == dos::Decoded::kPartial) break;
    raw_.erase(0, d.length ? d.length : 1);
    if (!d.key) continue;
    if (d.key->extended) ready_ += '\0';
    ready_ += static_cast<char>(d.key->code);
    any = true;
  }
  return any;
}

Console::Read Console::readChar(uint8_t& c) {
  if (before_input_) before_input_();
  flush();
  enterInputMode();
  for (;;) {
    if (!ready_.empty()) {
      c = static_cast<uint8_t>(ready_[0]);
      ready_.erase(0, 1);
      return Read::kChar;
    }
    if (interrupted) return Read::kInterrupted;
    if (decodePending(false)) continue;
    if (!raw_.empty()) {
      // A sequence started: wait a moment for the rest, as the shell's keyboard does.
      if (!fill(dos::kEscapeTimeMs)) decodePending(true);
      continue;
    }
    if (ended_) return Read::kEnd;
    fill(-1);
  }
}

void Console::waitForInput(int ms) {
  if (before_input_) before_input_();
  flush();
  if (!ready_.empty() || ended_) return;
  pollfd p{in_fd_, POLLIN, 0};
  ::poll(&p, 1, ms);
}

bool Console::charReady() {
  if (before_input_) before_input_();
  flush();
  enterInputMode();
  if (!ready_.empty()) return true;
  while (fill(0)) {
  }
  decodePending(false);
  if (ready_.empty() && !raw_.empty()) {
    // A sequence started and stopped: after the escape time, a lone ESC is the Escape key.
    auto now = std::chrono::steady_clock::now();
    if (partial_size_ != raw_.size()) {
      partial_size_ = raw_.size();
      partial_since_ = now;
    } else if (now - partial_since_ >= std::chrono::milliseconds(dos::kEscapeTimeMs)) {
      decodePending(true);
      partial_size_ = 0;
    }
  }
  return !ready_.empty() || (ended_ && raw_.empty());
}

}  // namespace machine
