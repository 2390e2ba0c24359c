// The pull-down menu bar: the Main Menu screen and the only way the user chooses a command.
#pragma once

#include <string_view>

#include "core/context.h"
#include "core/menu_table.h"

namespace tf {

// The selection code of ESC.
constexpr int kEscapeCode = -1;

// Blanks and draws the whole screen, starts on menu 1 with item 1 highlighted, and reads keys
// until the user picks an item: returns (menu - 1) * 10 + item, or kEscapeCode for ESC. The
// title (at most 78 characters) is centred in the top border; `method_name` is shown on the
// first status line, the current drive and directory on the second. Keys it does not use are
// ignored. The Main Menu stays on the screen afterwards, in normal video.
int menuBar(Context& ctx, const MenuTable& table, std::string_view title,
            std::string_view method_name);

}  // namespace tf
