#include "doslib/key_mode.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

termios keyModeFrom(const termios& cooked, const KeyModeOptions& options) {
  termios keys = cooked;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  if (options.enter_as_cr || options.keys_not_signals) {
    keys.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL);
  }
  if (options.keys_not_signals) {
    keys.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    keys.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | IXON);
    keys.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    keys.c_cflag |= CS8;
  }
  if (options.raw_output) keys.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  keys.c_cc[VMIN] = options.blocking ? 1 : 0;
  keys.c_cc[VTIME] = 0;
  return keys;
}

KeyMode::KeyMode(int fd, const KeyModeOptions& options) : fd_(fd) {
  if (!isatty(fd) || tcgetattr(fd, &cooked_) != 0) return;
  keys_ = keyModeFrom(cooked_, options);
  active_ = true;
  reapply();
}

KeyMode::~KeyMode() {
  if (active_) tcsetattr(fd_, TCSADRAIN, &cooked_);
}

void KeyMode::reapply() {
  if (active_) tcsetattr(fd_, TCSADRAIN, &keys_);
}

namespace {

// While a one-key answer is awaited, the signals that end a program put the terminal back first.
// Only async-signal-safe work happens in the handler, on this fixed state.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
termios g_cooked;
volatile sig_atomic_t g_fd = -1;
struct sigaction g_previous[kSignalCount];
volatile sig_atomic_t g_interrupted = 0;

void restoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
}

void onEndingSignal(int signal_number) {
  if (g_fd >= 0) tcsetattr(g_fd, TCSANOW, &g_cooked);
  g_fd = -1;
  restoreHandlers();
  g_interrupted = 1;
  raise(signal_number);  // the program's own handler, or the default end
}

// Key mode for one answer, given back on every way out.
class AnswerMode {
 public:
  explicit AnswerMode(int fd) {
    if (tcgetattr(fd, &g_cooked) != 0) return;
    const termios keys = keyModeFrom(g_cooked);
    g_interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
      sigaction(kEndingSignals[i], &action, &g_previous[i]);
      // A signal the program ignores stays ignored: it ends nothing.
      if (g_previous[i].sa_handler == SIG_IGN)
        sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
    handling_ = true;
    g_fd = fd;
    if (tcsetattr(fd, TCSANOW, &keys) != 0) g_fd = -1;
  }
  ~AnswerMode() {
    if (g_fd >= 0) tcsetattr(g_fd, TCSANOW, &g_cooked);
    g_fd = -1;
    if (handling_ && !g_interrupted) restoreHandlers();
  }
  AnswerMode(const AnswerMode&) = delete;
  AnswerMode& operator=(const AnswerMode&) = delete;
  // The end-of-file key (Ctrl-D) ends the input, as it does for a line.
  bool isEndKey(char key) const {
    return handling_ && key == static_cast<char>(g_cooked.c_cc[VEOF]);
  }

 private:
  bool handling_ = false;
};

// How many bytes follow a UTF-8 lead byte.
size_t continuationBytes(unsigned char lead) {
  return (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 0;
}

}  // namespace

std::optional<std::string> readOneKey(int fd) {
  AnswerMode mode(fd);
  char byte = 0;
  for (;;) {
    const ssize_t got = read(fd, &byte, 1);
    if (got == 1 && mode.isEndKey(byte)) return std::nullopt;
    if (got == 1) break;
    if (got < 0 && errno == EINTR && !g_interrupted) continue;
    return std::nullopt;  // end of input, or a signal the program outlives
  }
  std::string key(1, byte);
  if (byte == '\x1b') {
    tcflush(fd, TCIFLUSH);  // an arrow or a function key: its sequence answers nothing
    return key;
  }
  for (size_t more = continuationBytes(static_cast<unsigned char>(byte)); more > 0; --more) {
    if (read(fd, &byte, 1) != 1) break;
    key += byte;
  }
  return key;
}

}  // namespace dos
