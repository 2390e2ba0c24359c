// Running command lines from the commands; Shell to Dos itself (code 51) is declared with the
// other commands in core/commands.h.
#pragma once

#include <string>

#include "core/context.h"

namespace tf {

// Hands `line` to the command interpreter and waits for its end; a line that is too long or an
// interpreter that cannot be started goes to the error trap.
void runCommandLine(Context& ctx, const std::string& line);

}  // namespace tf
