#include "platform/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace tf {
namespace {

constexpr uint8_t kCtrlC = 3;

int millisecondsUntil(std::chrono::steady_clock::time_point t) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int in_fd, int wake_fd, KeyboardDisplay& display)
    : in_fd_(in_fd), wake_fd_(wake_fd), display_(display) {}

Key TerminalKeyboard::waitKey() {
  while (keys_.empty()) readSome(display_.present(), -1);
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalKeyboard::waitForKeyFor(std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  while (keys_.empty()) {
    bool shown = display_.present();
    bool over = Clock::now() >= deadline;
    if (over && pending_.empty()) {
      readSome(shown, 0);  // a key already typed still counts
      if (pending_.empty()) break;
      continue;
    }
    // Past the deadline with half a sequence: wait for its escape time to decide it.
    readSome(shown, over ? -1 : millisecondsUntil(deadline));
  }
  return !keys_.empty();
}

int TerminalKeyboard::escapeTimeLeft() const {
  return millisecondsUntil(last_input_ + kEscapeTime);
}

void TerminalKeyboard::readSome(bool shown, int timeout_ms) {
  int wait = timeout_ms;
  if (!pending_.empty()) {
    int left = escapeTimeLeft();
    if (left == 0) {
      decodePending(shown, true);
      return;
    }
    wait = wait < 0 ? left : std::min(wait, left);
  }
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int ready = ::poll(fds, wake_fd_ >= 0 ? 2 : 1, wait);
  if (ready < 0) return;  // a signal: the caller looks again
  if (wake_fd_ >= 0 && (fds[1].revents & POLLIN)) display_.noticeWakeUps();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[4096];
    ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      // The terminal has gone away: end as on a hang-up (the handler restores what it can), and
      // where hang-ups are ignored (nohup), end anyway rather than wait on a dead terminal.
      raise(SIGHUP);
      std::exit(1);
    }
    pending_.append(buffer, static_cast<size_t>(n));
    last_input_ = Clock::now();
    decodePending(shown, false);
  } else if (!pending_.empty() && escapeTimeLeft() == 0) {
    decodePending(shown, true);
  }
}

void TerminalKeyboard::decodePending(bool shown, bool stalled) {
  size_t used = 0;
  while (used < pending_.size()) {
    std::string_view rest(pending_.data() + used, pending_.size() - used);
    Decoded d = decodeKey(rest);
    if (d.status == Decoded::kPartial) {
      if (!stalled) break;
      d = decodeStalled(rest);
    }
    used += d.length;
    if (d.key) take(shown, *d.key);
  }
  pending_.erase(0, used);
}

void TerminalKeyboard::take(bool shown, const Key& key) {
  if (shown) {
    keys_.push_back(key);
  } else if (key == Key::character(kCtrlC)) {
    raise(SIGINT);
  }
}

}  // namespace tf
