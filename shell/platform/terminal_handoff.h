// Handing the terminal to a child program and taking it back.
#pragma once

namespace tf {

class TerminalHandoff {
 public:
  virtual ~TerminalHandoff() = default;
  // Before a child runs: cooked mode, cursor shown, the screen left as it is (the child writes
  // over it, as on DOS).
  virtual void beforeChild() = 0;
  // After it ended: raw mode again, and the renderer forgets what it believed was on the screen
  // so that the next frame is sent in full.
  virtual void afterChild() = 0;
};

}  // namespace tf
