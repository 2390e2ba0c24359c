// The keyboard as the shell uses it: the shared PC keyboard (screen/keyboard.h).
#pragma once

#include "screen/keyboard.h"

namespace tf {

// The PC keys and their codes are the DOS personality's (shared with COMMAND.COM's line editor).
using dos::Key;
namespace scan = dos::scan;
namespace ascii = dos::ascii;

// The real one shows the screen before it sleeps, so a caller only writes into the Screen and
// asks for a key.
using screen::Keyboard;
// Where the terminal reports the mouse: a press, a release or the wheel at a character cell.
using screen::Input;
using screen::MouseEvent;

}  // namespace tf
