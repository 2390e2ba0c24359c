// The pull-down menu bar: the Main Menu screen and the only way the user chooses a command.
// MenuState (menu_state.h) decides what each key does; drawMenuBar shows a state.
#pragma once

#include <optional>
#include <string_view>

#include "core/context.h"
#include "core/menu_state.h"
#include "core/menu_table.h"

namespace tf {

// Blanks and draws the whole screen, starts on menu 1 with item 1 highlighted, and reads keys
// until the user picks an item: returns (menu - 1) * 10 + item, or kEscapeCode for ESC. The
// title (at most 78 characters) is centred in the top border; `method_name` is shown on the
// first status line, the current drive and directory on the second. Keys it does not use are
// ignored. The Main Menu stays on the screen afterwards, in normal video.
int menuBar(Context& ctx, const MenuTable& table, std::string_view title,
            std::string_view method_name);

// Draws `state` after `last` changed it: a new menu redraws its box (the old one erased first),
// the highlight with the status lines, the title highlight and the description line; another
// item, all of those but the box; a digit's choice, the highlight and the status lines; nothing
// else is touched, as on the PC where each step wrote only its own part. Without `last`, the
// whole screen is blanked and drawn: the frame with `title`, then all of the parts.
void drawMenuBar(Context& ctx, const MenuState& state, std::optional<MenuAction> last,
                 std::string_view title, std::string_view method_name);

}  // namespace tf
