// How a command ends: it unwinds to the main loop with one of these.
#pragma once

namespace tf {

// Back to the Main Menu: the main loop starts its next pass.
struct BackToMainMenu {};

// An operating-system operation the program performs itself failed with DOS error `error`; the
// main loop shows the screen armed in the error trap, which then leads to the Main Menu.
struct TrappedFailure {
  int error = 0;
};

// The program ends (ESC on the menu bar, Exit) with exit code 0 after clearing the screen.
struct EndProgram {};

}  // namespace tf
