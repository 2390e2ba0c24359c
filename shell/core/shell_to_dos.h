// Running command lines from the commands, and the menu item Shell to Dos.
#pragma once

#include <string>

#include "core/context.h"

namespace tf {

// Hands `line` to the command interpreter and waits for its end; a line that is too long or an
// interpreter that cannot be started goes to the error trap.
void runCommandLine(Context& ctx, const std::string& line);

// Shell to Dos (code 51): the interpreter with no tail, on the screen as it is, until EXIT; then
// straight back to the menu bar, which redraws everything.
[[noreturn]] void shellToDos(Context& ctx);

}  // namespace tf
