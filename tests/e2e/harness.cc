#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tf::e2e {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<std::string> environmentFor(std::map<std::string, std::string> env) {
  std::map<std::string, std::string> all;
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) all[name] = value;
  }
  all["TERM"] = "xterm";
  all["TALLYFORGE_SOUND"] = "off";
  // A config file of whoever runs the tests must not change what the shell does: the config
  // folder is one that does not exist, unless a test gives its own.
  all["XDG_CONFIG_HOME"] = "/nonexistent/tallyforge-tests";
  for (auto& [name, value] : env) all[name] = value;
  std::vector<std::string> out;
  for (auto& [name, value] : all) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

std::string tallyforgePath() { return TF_TALLYFORGE_PATH; }

Session Session::start(const std::string& program, StartOptions options) {
  Session s;
  int rows = options.rows;
  int cols = options.cols;
  s.screen_ = std::make_unique<VirtualTerminal>(rows, cols, options.alternate_screen);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_strings = environmentFor(std::move(options.env));
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  // The program waits for this pipe so that the settings are read before it can change them.
  int go[2];
  if (pipe2(go, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return s;
  }
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  s.pid_ = forkpty(&s.master_, nullptr, nullptr, &size);
  if (s.pid_ == 0) {
    ::close(go[1]);
    char byte;
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ::close(go[0]);
  if (s.pid_ < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    ::close(go[1]);
    return s;
  }
  fcntl(s.master_, F_SETFL, fcntl(s.master_, F_GETFL) | O_NONBLOCK);
  fcntl(s.master_, F_SETFD, FD_CLOEXEC);
  s.slave_ = ::open(ptsname(s.master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  tcgetattr(s.slave_, &s.before_);
  ::close(go[1]);  // the program may go on
  return s;
}

Session::Session(Session&& o) noexcept
    : pid_(o.pid_),
      master_(o.master_),
      slave_(o.slave_),
      before_(o.before_),
      screen_(std::move(o.screen_)),
      output_(std::move(o.output_)),
      mark_(o.mark_),
      exit_(o.exit_) {
  o.pid_ = -1;
  o.master_ = o.slave_ = -1;
}

Session::~Session() {
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void Session::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pump(10);  // the program is busy: let its output flow so it can read on
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void Session::answer(std::string_view replies) {
  while (!replies.empty()) {
    ssize_t n = ::write(master_, replies.data(), replies.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the input queue is full or gone: the program sees no answer
    replies.remove_prefix(static_cast<size_t>(n));
  }
}

bool Session::pump(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  bool any = false;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
    screen_->feed(std::string_view(buffer, static_cast<size_t>(n)));
    answer(screen_->takeReplies());
    any = true;
  }
  return any;
}

bool Session::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    // Short polls: the program may also end without writing (the exit is checked by the caller).
    pump(std::min(millisecondsLeft(deadline), 20));
  }
  return true;
}

bool Session::waitForText(std::string_view text, std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        for (int r = 1; r <= screen_->rows(); ++r) {
          if (screen_->rowText(r).find(text) != std::string::npos) return true;
        }
        return false;
      },
      limit);
}

bool Session::waitForRow(int row, std::string_view text, std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        std::string shown = screen_->rowText(row);
        if (shown.compare(0, text.size(), text) != 0) return false;
        return shown.find_first_not_of(' ', text.size()) == std::string::npos;
      },
      limit);
}

bool Session::waitForCursorAfter(std::string_view text, std::chrono::milliseconds limit) {
  size_t cells = 0;  // UTF-8: one cell per character
  for (char c : text) cells += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return waitUntil(
      [&] {
        if (screen_->cursorCol() != static_cast<int>(cells) + 1) return false;
        std::string shown = screen_->rowText(screen_->cursorRow());
        if (shown.compare(0, text.size(), text) != 0) return false;
        return shown.find_first_not_of(' ', text.size()) == std::string::npos;
      },
      limit);
}

bool Session::waitForClickableWait(std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        int waiting = 0;
        return screen_->mouseReports() && ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
      },
      limit);
}

bool Session::waitForInputTaken(std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        int waiting = 0;
        return ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
      },
      limit);
}

bool Session::waitForKeyMode(std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        termios mode{};
        return tcgetattr(slave_, &mode) == 0 && !(mode.c_lflag & ICANON);
      },
      limit);
}

namespace {

struct SessionProcess {
  std::string name;
  char state = '?';
};

// The processes of session `sid`, from /proc.
std::vector<SessionProcess> sessionProcesses(pid_t sid) {
  std::vector<SessionProcess> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid pgrp session ...
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = '?';
    long ppid = 0, pgrp = 0, session = 0;
    rest >> state >> ppid >> pgrp >> session;
    if (session == sid) found.push_back({line.substr(open + 1, close - open - 1), state});
  }
  return found;
}

}  // namespace

bool Session::waitForProcess(std::string_view name, std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        for (const SessionProcess& p : sessionProcesses(pid_)) {
          if (p.name == name) return true;
        }
        return false;
      },
      limit);
}

bool Session::waitForAllStopped(std::chrono::milliseconds limit) {
  return waitUntil(
      [&] {
        std::vector<SessionProcess> all = sessionProcesses(pid_);
        for (const SessionProcess& p : all) {
          if (p.state != 'T') return false;
        }
        return !all.empty();
      },
      limit);
}

bool Session::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    int wait = static_cast<int>(quiet.count());
    if (millisecondsLeft(deadline) < wait) return false;
    if (!pump(wait)) return true;
  }
}

bool Session::reap(int options) {
  if (exit_) return true;
  int status = 0;
  rusage usage{};
  pid_t got = wait4(pid_, &status, options, &usage);
  if (got != pid_) return false;
  Exit e;
  e.exited = WIFEXITED(status);
  e.code = e.exited ? WEXITSTATUS(status) : -1;
  e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  e.usage = usage;
  exit_ = e;
  return true;
}

std::optional<Exit> Session::waitForExit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  waitUntil([&] { return reap(WNOHANG); }, limit);
  while (pump(0)) {
  }
  return exit_;
}

void Session::resize(int rows, int cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  screen_->resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

void Session::signal(int sig) { ::kill(pid_, sig); }

std::string Session::restoreProblems() {
  std::string problems;
  termios after{};
  tcgetattr(slave_, &after);
  if (!sameSettings(before_, after)) problems += "terminal settings changed; ";
  if (screen_->altScreen()) problems += "alternate screen still on; ";
  if (!screen_->cursorVisible()) problems += "cursor hidden; ";
  if (screen_->mouseReports()) problems += "mouse reports still on; ";
  // Text written now must wrap at the edge, in plain attributes.
  int rows = screen_->rows();
  int cols = screen_->cols();
  screen_->feed("\x1b[" + std::to_string(rows) + ";" + std::to_string(cols) + "Hab");
  if (screen_->text(rows, 1, 1) != "b") problems += "autowrap off; ";
  if (!screen_->plainAttributes(rows, 1)) problems += "attributes not reset; ";
  return problems;
}

bool waitForMainMenu(Session& s, std::chrono::milliseconds limit) {
  const std::string item = "│1.  View Directory            │" + std::string(48, ' ');
  const std::string description =
      std::string(23, ' ') + " Some very usful system commands " + std::string(24, ' ');
  return s.waitUntil(
      [&] {
        const VirtualTerminal& t = s.screen();
        return t.text(1, 1, 1) == "┌" && t.rowText(5) == item && t.rowText(25) == description &&
               !t.cursorVisible();
      },
      limit);
}

std::string goldenPicture(const VirtualTerminal& terminal) {
  constexpr int kRows = 25, kCols = 80;
  std::string picture;
  for (int row = 1; row <= kRows; ++row) picture += "|" + terminal.text(row, 1, kCols) + "|\n";
  picture += std::string(tf::testing::kGoldenSeparator) + "\n";
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) picture += terminal.reversed(row, col) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

::testing::AssertionResult matchesGolden(const VirtualTerminal& terminal, std::string_view name) {
  return tf::testing::matchesGoldenPicture(goldenPicture(terminal), name, false);
}

}  // namespace tf::e2e
