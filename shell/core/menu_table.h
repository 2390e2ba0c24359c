// The menu table: 7 menu slots of 11 texts each (title, nine items, description). An empty
// title ends the list of menus, an empty item the list of a menu's items.
#pragma once

#include <array>
#include <string_view>

namespace tf {

constexpr int kMenuSlots = 7;
constexpr int kTextSlots = 11;
constexpr int kTitleSlot = 0;
constexpr int kLastItemSlot = 9;
constexpr int kDescriptionSlot = 10;

using MenuTable = std::array<std::array<std::string_view, kTextSlots>, kMenuSlots>;

// The program's six menus, every text exactly as shown (leading and trailing blanks included).
const MenuTable& mainMenuTable();

// The text centred in the top border of the Main Menu.
extern const std::string_view kMenuBarTitle;

}  // namespace tf
