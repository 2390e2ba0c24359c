// The error screens, the error alarm and the warning sweep. Every screen ends in the Main Menu
// (it throws BackToMainMenu), so a command can show one at any depth.
#pragma once

#include "core/context.h"

namespace tf {

// Clears the screen and, on row 10, " Error! " ten times, each with a 2000 Hz half-tick tone.
void errorAlarm(Context& ctx);

// 33 rising tones from 37 Hz and 33 falling ones from 200 Hz, half a tick each; prints nothing.
void warningSweep(Context& ctx);

[[noreturn]] void subDirectoryErrorScreen(Context& ctx);
[[noreturn]] void invalidDriveScreen(Context& ctx);
// Leaves reverse video in force, as it always did; the menu bar sets its own colours.
[[noreturn]] void missingFileScreen(Context& ctx);
[[noreturn]] void badFormatDriveScreen(Context& ctx);
[[noreturn]] void selfCopyScreen(Context& ctx);

// A failure nothing armed the trap for: the alarm, the DOS error in plain words, a key.
[[noreturn]] void unarmedFailureScreen(Context& ctx, int dos_error);

// The screen the error trap names for a failure with DOS error `dos_error`.
[[noreturn]] void showTrappedFailure(Context& ctx, int dos_error);

}  // namespace tf
