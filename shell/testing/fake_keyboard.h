// A scripted keyboard for screen tests: keys are queued before the code under test runs and
// handed out one by one. When the script runs out, waitKey() throws ScriptEnded, so a test of
// the whole main loop ends cleanly after its last key.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace tf::testing {

// Thrown by FakeKeyboard::waitKey() when no scripted key is left.
struct ScriptEnded {};

class FakeKeyboard : public Keyboard {
 public:
  // Queues every byte of `text` as an ordinary character (CP437).
  FakeKeyboard& type(std::string_view text);
  // Queues named keys separated by blanks: Enter, Esc, Backspace, Tab, Up, Down, Left, Right,
  // Home, End, PgUp, PgDn, Ins, Del, F1..F10; any other word of one character is that character
  // ("3", "C", "z"). An unknown name throws std::invalid_argument.
  FakeKeyboard& press(std::string_view names);
  FakeKeyboard& key(Key key);
  // A mouse event, as the terminal reports it; click() is a press of the left button and its
  // release, wheel() one turn of the wheel (down or up), at row and column from 1.
  FakeKeyboard& mouse(const MouseEvent& event);
  FakeKeyboard& click(int row, int col);
  FakeKeyboard& wheel(bool down);
  // Text followed by Enter: one answer to a question.
  FakeKeyboard& answer(std::string_view text) { return type(text).press("Enter"); }
  // The next timed pause runs to its end with no key pressed.
  FakeKeyboard& timeout();

  // Optional: the screen to picture each time the program waits for a key (see screenAtWait).
  void watch(const Screen& screen) { watched_ = &screen; }
  // No more pictures: for scripts of thousands of keys whose screens no one looks at.
  void unwatch() { watched_ = nullptr; }

  // As the real keyboard does, waitKey() and waitForKeyFor() pass over mouse events; only
  // waitInput() gives them out.
  Key waitKey() override;
  bool waitForKeyFor(std::chrono::milliseconds limit) override;
  Input waitInput() override;

  size_t keysLeft() const { return script_.size(); }
  // How long each timed pause was allowed to wait, in order.
  const std::vector<std::chrono::milliseconds>& timedWaits() const { return timed_waits_; }
  // Copies of the watched screen at each waitKey(), in order (empty when nothing is watched):
  // screenAtWait(0) is the screen as the program showed it when it asked for its first key.
  const Screen& screenAtWait(size_t n) const { return snapshots_.at(n); }
  size_t waits() const { return snapshots_.size(); }

 private:
  struct Step {
    bool timeout = false;
    Input input;
  };
  // The next step that is not a timeout; throws ScriptEnded when none is left.
  Input take();
  std::deque<Step> script_;
  std::vector<std::chrono::milliseconds> timed_waits_;
  const Screen* watched_ = nullptr;
  std::vector<Screen> snapshots_;
};

// The Key for a name as press() takes it.
Key namedKey(std::string_view name);

}  // namespace tf::testing
