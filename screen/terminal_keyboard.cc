#include "screen/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "doslib/terminal_keys.h"

namespace screen {
namespace {

constexpr uint8_t kCtrlC = 3;

int millisecondsUntil(std::chrono::steady_clock::time_point t) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int in_fd, int wake_fd, KeyboardDisplay& display)
    : in_fd_(in_fd), wake_fd_(wake_fd), display_(display) {}

bool TerminalKeyboard::keyWaiting() {
  while (!inputs_.empty() && !std::holds_alternative<Key>(inputs_.front())) inputs_.pop_front();
  return !inputs_.empty();
}

Key TerminalKeyboard::waitKey() {
  (void)display_.wantMouse(false);
  while (!keyWaiting()) readSome(display_.present(), -1);
  Key key = std::get<Key>(inputs_.front());
  inputs_.pop_front();
  return key;
}

Input TerminalKeyboard::waitInput() {
  if (!display_.wantMouse(true)) return waitKey();
  while (inputs_.empty()) readSome(display_.present(), -1);
  Input input = inputs_.front();
  inputs_.pop_front();
  return input;
}

std::optional<CursorReport> TerminalKeyboard::awaitCursorReport(std::chrono::milliseconds limit) {
  ++cursor_reports_awaited_;
  cursor_report_.reset();
  Clock::time_point deadline = Clock::now() + limit;
  while (!cursor_report_ && Clock::now() < deadline) readSome(true, millisecondsUntil(deadline));
  return cursor_report_;
}

bool TerminalKeyboard::waitForKeyFor(std::chrono::milliseconds limit) {
  (void)display_.wantMouse(false);
  Clock::time_point deadline = Clock::now() + limit;
  while (!keyWaiting()) {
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
  return keyWaiting();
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
    readKeyBytes(shown);
  } else if (!pending_.empty() && escapeTimeLeft() == 0) {
    decodePending(shown, true);
  }
}

bool TerminalKeyboard::byteWaiting() const {
  pollfd p{in_fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void TerminalKeyboard::readKeyBytes(bool shown) {
  for (bool first = true;; first = false) {
    if (!first && !byteWaiting()) return;  // a sequence not complete yet: its escape time runs
    char byte;
    ssize_t n = ::read(in_fd_, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      if (!first) return;
      // The terminal has gone away: end as on a hang-up (the handler restores what it can), and
      // where hang-ups are ignored (nohup), end anyway rather than wait on a dead terminal.
      raise(SIGHUP);
      std::exit(1);
    }
    last_input_ = Clock::now();
    bool line_feed_after_cr = after_cr_ && byte == '\n' && pending_.empty();
    after_cr_ = false;
    if (line_feed_after_cr) continue;  // CR LF, a pasted DOS line end, is one Enter
    pending_ += byte;
    taken_ = false;
    decodePending(shown, false);
    after_cr_ = byte == '\r' && pending_.empty();
    // One key is enough; while the screen cannot be shown, every key waiting is dropped.
    if (shown && taken_) return;
  }
}

void TerminalKeyboard::decodePending(bool shown, bool stalled) {
  size_t used = 0;
  while (used < pending_.size()) {
    std::string_view rest(pending_.data() + used, pending_.size() - used);
    if (std::optional<Report> report = decodeReport(rest, cursor_reports_awaited_ > 0)) {
      used += report->length;
      takeReport(shown, *report);
      continue;
    }
    dos::Decoded d = dos::decodeKey(rest);
    if (d.status == dos::Decoded::kPartial) {
      if (!stalled) break;
      d = dos::decodeStalled(rest);
    }
    used += d.length;
    if (d.key) take(shown, *d.key);
  }
  pending_.erase(0, used);
}

void TerminalKeyboard::take(bool shown, const Key& key) {
  if (shown) {
    inputs_.push_back(key);
    taken_ = true;
  } else if (key == Key::character(kCtrlC)) {
    raise(SIGINT);
  }
}

void TerminalKeyboard::takeReport(bool shown, const Report& report) {
  if (const auto* cursor = std::get_if<CursorReport>(&report.what)) {
    --cursor_reports_awaited_;
    cursor_report_ = *cursor;  // a late answer is overwritten by the next query: never a key
    taken_ = true;
  } else if (const auto* mouse = std::get_if<MouseEvent>(&report.what); mouse && shown) {
    inputs_.push_back(*mouse);
    taken_ = true;
  }
}

}  // namespace screen
