// The keyboard as a text-mode program uses it: PC keys (see doslib/terminal_keys.h), one at a
// time, waited for while the program sleeps.
#pragma once

#include <chrono>

#include "doslib/terminal_keys.h"

namespace screen {

using dos::Key;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for one keystroke (sleeping, never spinning) and takes it. Not echoed.
  virtual Key waitKey() = 0;
  // Waits at most `limit` for a keystroke without taking it: true when one is there, and the
  // next waitKey() returns it at once (a timed pause that a key ends early; with a limit of 0,
  // asking whether a key is waiting).
  virtual bool waitForKeyFor(std::chrono::milliseconds limit) = 0;
};

}  // namespace screen
