// The screen model on the real terminal: draws it through the renderer when the terminal is
// large enough, else a message asking for a larger one; and hands the terminal to child programs.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_handoff.h"
#include "screen/renderer.h"
#include "screen/terminal_keyboard.h"

namespace tf {

// What a terminal of `rows` x `cols` shows when it is smaller than 80x25, as lines no longer
// than `cols` (words wrapped; a word longer than the line is cut).
std::vector<std::string> tooSmallMessage(int rows, int cols);

class TerminalDisplay : public TerminalHandoff, public screen::KeyboardDisplay {
 public:
  TerminalDisplay(Terminal& terminal, Screen& screen, screen::Renderer& renderer);

  // The keyboard that reads the terminal's answers: after a child, the terminal is asked where
  // the child left the cursor, and the screen's cursor goes there, so what is written or run next
  // goes on below the child's output. Without one the cursor stays where the program left it.
  void attachKeyboard(screen::TerminalKeyboard& keyboard) { keyboard_ = &keyboard; }
  // Whether the terminal is asked for mouse reports at all (TALLYFORGE_MOUSE=off: never).
  void allowMouse(bool allowed) { mouse_allowed_ = allowed; }

  // Sends what changed on the screen, or shows the size message. True when the screen is shown
  // (keys may then be taken); false while the terminal is too small.
  bool present() override;
  // Call when the terminal's wake-up descriptor is readable (a resize, a continue after a stop):
  // the next present() looks at the size again and draws everything afresh.
  void noticeWakeUps() override;
  // Mouse reports are on only while the program waits for input that takes the mouse (the menu
  // bar and the key-wait screens), never while a line is typed or a child program runs.
  bool wantMouse(bool wanted) override;

  void beforeChild() override;
  void afterChild() override;

 private:
  void showTooSmall(int rows, int cols);

  Terminal& terminal_;
  Screen& screen_;
  screen::Renderer& renderer_;
  screen::TerminalKeyboard* keyboard_ = nullptr;
  bool terminal_answers_ = true;  // false once the terminal has let a cursor query go unanswered
  bool mouse_allowed_ = true;
  enum class Mouse { kUnknown, kOff, kOn } mouse_ = Mouse::kUnknown;  // what the terminal reports
  void setMouse(Mouse wanted);
  int message_rows_ = 0;  // the size the message was drawn for; 0: not shown
  int message_cols_ = 0;
};

}  // namespace tf
