#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "doslib/key_mode.h"
#include "doslib/write_all.h"
#include "sound/console_tone_sink.h"

// Present only in sanitizer builds: the sanitizers handle SIGSEGV themselves and end the
// process without raising a signal, so they are asked to restore the terminal on their way out.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace tf {
namespace {

// Alternate screen on, autowrap off (so that writing column 80 of row 25 does not scroll).
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l";
// Mouse reports off, attributes reset, the screen cleared (a terminal without an alternate
// screen is left blank rather than showing the last menu), autowrap on, cursor shown, alternate
// screen off.
constexpr char kGiveBackSequence[] =
    "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
// After a child: the alternate screen again (a full-screen program leaves it when it ends) and
// autowrap off. 47, not 1049: entering with 1049 clears the screen on some terminals even where
// it is the alternate one already, and would wipe what the child showed.
constexpr char kBackFromChildSequence[] = "\x1b[?47h\x1b[?7l";

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need, kept where they can reach it. Only plain data: handlers read
// it with async-signal-safe calls only.
struct TerminalState {
  int in_fd = -1;
  int out_fd = -1;
  int wake_write = -1;
  termios original{};
  termios raw{};
  volatile sig_atomic_t taken = 0;          // the terminal is ours and must be given back
  volatile sig_atomic_t raw_mode = 0;       // raw mode (not a child's turn)
  volatile sig_atomic_t child_running = 0;  // Ctrl-C and Ctrl-\ belong to the child
  struct sigaction previous[NSIG] {};
  bool handlers_installed = false;
};
TerminalState g_state;

// A terminal that has gone takes nothing more: there is nothing else to do then.
void writeAllSafe(int fd, const char* bytes, size_t length) {
  dos::writeAll(fd, bytes, length, dos::WhenFull::kWait);
}

// Async-signal-safe.
void giveBack() {
  if (!g_state.taken) return;
  g_state.taken = 0;
  writeAllSafe(g_state.out_fd, kGiveBackSequence, sizeof kGiveBackSequence - 1);
  tcsetattr(g_state.in_fd, TCSADRAIN, &g_state.original);
}

// Async-signal-safe.
void takeAgain() {
  g_state.taken = 1;
  writeAllSafe(g_state.out_fd, kTakeSequence, sizeof kTakeSequence - 1);
  if (g_state.raw_mode) tcsetattr(g_state.in_fd, TCSADRAIN, &g_state.raw);
}

void wake(char why) {
  if (g_state.wake_write >= 0) {
    ssize_t ignored = ::write(g_state.wake_write, &why, 1);
    (void)ignored;
  }
}

// Ending and crash signals: give the terminal back, then let the signal do what it did before
// (end the process, or reach a handler installed earlier, such as a sanitizer's).
void onFatalSignal(int sig) {
  if ((sig == SIGINT || sig == SIGQUIT) && g_state.child_running) return;
  // A console-speaker tone sounds until stopped, even after the process has gone.
  sound::silenceConsoleSpeakerNow();
  giveBack();
  sigaction(sig, &g_state.previous[sig], nullptr);
  raise(sig);
}

void onResize(int) {
  int saved = errno;
  wake('w');
  errno = saved;
}

void installStopHandler();

void onSanitizerDeath() {
  sound::silenceConsoleSpeakerNow();
  giveBack();
}

// A stop from outside (kill -TSTP; Ctrl-Z is only a key in raw mode): the shell the user returns
// to gets its terminal back; after the continue the screen is taken and drawn again. While a
// child runs (Ctrl-Z reached it too) the terminal is the child's: it is neither given back nor
// taken again here, and the shell takes it back when the child has ended.
void onStop(int) {
  int saved = errno;
  bool child = g_state.child_running;
  bool was_taken = g_state.taken && !child;
  sound::silenceConsoleSpeakerNow();  // a stopped process cannot end the tone it started
  if (!child) giveBack();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  installStopHandler();
  if (was_taken) takeAgain();
  if (!child) wake('c');
  errno = saved;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, &g_state.previous[sig]);
}

void installStopHandler() {
  struct sigaction action {};
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

void installHandlers() {
  if (g_state.handlers_installed) return;
  g_state.handlers_installed = true;
  // The crash handlers run on their own stack so that a stack overflow still restores (unless
  // one is set up already, by a sanitizer for instance).
  static char alternate_stack[256 * 1024];
  stack_t existing{};
  if (sigaltstack(nullptr, &existing) == 0 && (existing.ss_flags & SS_DISABLE)) {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
  }
  for (int sig : kEndingSignals) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // ignored on purpose (nohup): keep it so
    install(sig, onFatalSignal, 0);
  }
  for (int sig : kCrashSignals) install(sig, onFatalSignal, SA_ONSTACK);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGTSTP, onStop, 0);
  std::atexit(giveBack);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onSanitizerDeath);
}

termios rawFrom(const termios& original) {
  dos::KeyModeOptions options;
  options.keys_not_signals = true;  // Ctrl-C is a key, not a signal
  options.raw_output = true;        // a line feed only moves down: the renderer relies on it
  options.blocking = false;         // reads never block: the keyboard waits in poll()
  return dos::keyModeFrom(original, options);
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(int in_fd, int out_fd, std::string& error) {
  if (!isatty(in_fd) || !isatty(out_fd)) {
    error = "Tallyforge must be started on a terminal.";
    return nullptr;
  }
  if (g_state.taken) {
    error = "The terminal is already in use.";
    return nullptr;
  }
  termios original{};
  if (tcgetattr(in_fd, &original) != 0) {
    error = std::string("Cannot read the terminal settings: ") + std::strerror(errno);
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("Cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  g_state.in_fd = in_fd;
  g_state.out_fd = out_fd;
  g_state.wake_write = wake[1];
  g_state.original = original;
  g_state.raw = rawFrom(original);
  g_state.raw_mode = 1;
  g_state.child_running = 0;
  installHandlers();
  takeAgain();
  return std::unique_ptr<Terminal>(new Terminal(in_fd, out_fd, wake[0]));
}

Terminal::Terminal(int in_fd, int out_fd, int wake_read)
    : in_fd_(in_fd), out_fd_(out_fd), wake_read_(wake_read) {}

Terminal::~Terminal() {
  restore();
  int write_end = g_state.wake_write;
  g_state.wake_write = -1;
  ::close(write_end);
  ::close(wake_read_);
}

void Terminal::restore() { giveBack(); }

void Terminal::write(std::string_view bytes) {
  if (!g_state.taken) return;
  writeAllSafe(out_fd_, bytes.data(), bytes.size());
}

bool Terminal::size(int& rows, int& cols) const {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

bool Terminal::takeWakeUps() {
  char buffer[64];
  bool any = false;
  while (::read(wake_read_, buffer, sizeof buffer) > 0) any = true;
  return any;
}

void Terminal::enterChildMode() {
  g_state.raw_mode = 0;
  g_state.child_running = 1;
  tcsetattr(in_fd_, TCSADRAIN, &g_state.original);
}

void Terminal::leaveChildMode() {
  g_state.child_running = 0;
  g_state.raw_mode = 1;
  // TCSAFLUSH: keys typed for the child but never read by it are not taken as menu keys.
  tcsetattr(in_fd_, TCSAFLUSH, &g_state.raw);
  write(kBackFromChildSequence);
}

}  // namespace tf
