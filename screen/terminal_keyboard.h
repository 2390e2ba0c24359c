// The keyboard of the real terminal: bytes read in raw mode, decoded into PC keys, mouse events
// and the terminal's answers (terminal_reports.h). Before each wait it shows the screen, so
// callers only write into the Screen model and ask for a key. It sleeps in poll() and never
// spins. It reads only the bytes of the key it hands out: keys typed ahead stay in the terminal's
// input queue, for the next question or for a program started next.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "screen/keyboard.h"
#include "screen/terminal_reports.h"

namespace screen {

// What the keyboard shows around its waits (the program's display; a fake in tests).
class KeyboardDisplay {
 public:
  virtual ~KeyboardDisplay() = default;
  // Shows the screen; false while it cannot be shown (the terminal is too small), and keys
  // typed then are dropped (Ctrl-C ends the program: the user may be unable to resize).
  virtual bool present() = 0;
  // The wake-up descriptor was readable.
  virtual void noticeWakeUps() = 0;
  // Called before each wait: true when it takes mouse events (waitInput), false when it passes
  // over them. A display that reports the mouse switches the terminal's reports to match. Returns
  // whether mouse events are taken: false when the mouse is not to be used at all.
  virtual bool wantMouse(bool wanted) { return wanted; }
};

class TerminalKeyboard : public Keyboard {
 public:
  // How long the input may pause inside an escape sequence: a lone ESC is the Escape key once
  // this much time has passed without another byte.
  static constexpr std::chrono::milliseconds kEscapeTime{dos::kEscapeTimeMs};

  // Reads keys from `in_fd`; `wake_fd` (-1: none) interrupts a wait for the display.
  TerminalKeyboard(int in_fd, int wake_fd, KeyboardDisplay& display);

  Key waitKey() override;
  bool waitForKeyFor(std::chrono::milliseconds limit) override;
  Input waitInput() override;

  // Call after sending kAskCursorPosition: reads until the terminal's answer, at most `limit`,
  // keeping the keys and mouse events that come first for the next waits. nullopt when no answer
  // came in time; one that comes later is swallowed, never taken as a key.
  std::optional<CursorReport> awaitCursorReport(std::chrono::milliseconds limit);

 private:
  using Clock = std::chrono::steady_clock;

  // Waits up to `timeout_ms` (-1: no limit) for input, a wake-up, or the end of the escape time
  // of a pending sequence, and decodes what came.
  void readSome(bool shown, int timeout_ms);
  // Reads byte by byte until one key is complete (or, while the screen is hidden, all there is).
  void readKeyBytes(bool shown);
  bool byteWaiting() const;
  void decodePending(bool shown, bool stalled);
  void take(bool shown, const Key& key);
  void takeReport(bool shown, const Report& report);
  // Drops the mouse events ahead of the first key: true when a key is there.
  bool keyWaiting();
  int escapeTimeLeft() const;

  int in_fd_;
  int wake_fd_;
  KeyboardDisplay& display_;
  std::string pending_;  // bytes of a keystroke not complete yet
  Clock::time_point last_input_{};
  bool after_cr_ = false;  // the last key was a CR: a LF right after it is the same line end
  std::deque<Input> inputs_;
  bool taken_ = false;              // a key, an event or an answer came with the last bytes
  int cursor_reports_awaited_ = 0;  // queries sent and not answered yet
  std::optional<CursorReport> cursor_report_;
};

}  // namespace screen
