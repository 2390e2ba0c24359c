// Reading one edited line with echo, as DOS's buffered keyboard input did, into the screen model.
#pragma once

#include <cstddef>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace tf {

// The longest answer accepted, as DOS's buffered input took.
constexpr size_t kMaxLineLength = 255;

// Reads one line from `keyboard`, echoing it at the screen's cursor in the video in force.
// Printable characters and control characters (shown as their CP437 glyphs) are inserted at the
// cursor; Backspace, Delete, Left, Right, Home and End edit; ESC and other extended keys are
// ignored; Enter ends the line. A line longer than one row wraps as DOS text does and scrolls
// the screen at row 25. Characters beyond `max_length` are refused. Afterwards the cursor is at
// column 1 of the row below the line. Returns the CP437 bytes typed.
std::string readLine(Screen& screen, Keyboard& keyboard, size_t max_length = kMaxLineLength);

}  // namespace tf
