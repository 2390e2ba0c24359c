// Start-up and the main loop.
#pragma once

#include "core/context.h"

namespace tf {

// Fills the archiver profile with its start-up values; the menu table is fixed data.
void startUp(Context& ctx);

// The main loop: the menu bar, then the command that owns the selection code, until ESC or
// Exit. Returns the exit code (0) after clearing the screen.
int runMainLoop(Context& ctx);

}  // namespace tf
