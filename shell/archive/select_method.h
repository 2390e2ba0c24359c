// Select Compression Method (the first item of Zip/Arc Files) and its method screen.
#pragma once

#include "core/context.h"

namespace tf {

// Asks for ZIP, ARC or LZH (any case) and switches the whole profile to it; any other answer
// keeps the profile. A non-empty answer shows the method screen, an empty one goes straight back
// to the Main Menu. Never returns: it ends in the Main Menu.
void selectCompressionMethod(Context& ctx);

// The compress and uncompress commands in force, then the key-wait return.
[[noreturn]] void showMethodScreen(Context& ctx);

}  // namespace tf
