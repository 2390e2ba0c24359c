// The keyboard as a text-mode program uses it: PC keys (see doslib/terminal_keys.h), one at a
// time, waited for while the program sleeps.
#pragma once

#include <chrono>
#include <variant>

#include "doslib/terminal_keys.h"

namespace screen {

using dos::Key;

// A mouse report of the terminal, at the character cell under the pointer.
struct MouseEvent {
  enum class Kind : uint8_t {
    kPress,
    kRelease,
    kMove,  // with a button held (drag)
    kWheelUp,
    kWheelDown,
  };
  enum class Button : uint8_t { kLeft, kMiddle, kRight, kNone };
  Kind kind = Kind::kPress;
  Button button = Button::kLeft;
  int row = 0;  // rows and columns from 1
  int col = 0;
  bool operator==(const MouseEvent&) const = default;
};

// One thing the user did: a key, or something with the mouse.
using Input = std::variant<Key, MouseEvent>;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for one keystroke (sleeping, never spinning) and takes it. Not echoed.
  virtual Key waitKey() = 0;
  // Waits at most `limit` for a keystroke without taking it: true when one is there, and the
  // next waitKey() returns it at once (a timed pause that a key ends early; with a limit of 0,
  // asking whether a key is waiting).
  virtual bool waitForKeyFor(std::chrono::milliseconds limit) = 0;
  // Waits for a key or a mouse event and takes it. Mouse events come only where the terminal
  // was asked for mouse reports (kMouseReportsOn) and sends them; waitKey() and waitForKeyFor()
  // pass over them.
  virtual Input waitInput() { return waitKey(); }
};

}  // namespace screen
