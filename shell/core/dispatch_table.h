// The dispatch table: which command owns each selection code of the Main Menu.
#pragma once

#include <span>

#include "core/context.h"

namespace tf {

using Command = void (*)(Context&);

struct Dispatch {
  int code;
  Command command;  // nullptr: not built; the code goes straight back to the menu bar
};

// Every selection code the menu table can produce, in menu order.
std::span<const Dispatch> dispatchTable();

// The command of the first entry whose code equals `code`; nullptr when there is none or it is
// not built.
Command commandFor(int code);

}  // namespace tf
