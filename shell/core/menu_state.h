// The menu bar's state and what each key (or mouse event) does to it, apart from the screen:
// which menu is pulled down, which item is current, where the hot-key search goes on. The pull-
// down box's geometry is computed here too, so that drawing and the mouse agree on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/menu_table.h"
#include "platform/keyboard.h"

namespace tf {

// The selection code of ESC.
constexpr int kEscapeCode = -1;

// What a key did.
struct MenuAction {
  enum class Kind : uint8_t {
    kNothing,    // a key the menu bar does not use
    kMenuMoved,  // a menu became current (perhaps the same one again), on its item 1
    kItemMoved,  // another item of the current menu became current
    kChosen,     // an item was picked; a digit made it the current item first (`by_digit`)
    kEscape,
  };
  Kind kind = Kind::kNothing;
  int code = 0;           // for kChosen: (menu - 1) * 10 + item; for kEscape: kEscapeCode
  bool by_digit = false;  // kChosen: the highlight moved to the item before the choice
  bool operator==(const MenuAction&) const = default;
};

class MenuState {
 public:
  explicit MenuState(const MenuTable& table);

  MenuAction handle(Key key);
  // A press of the left button on a title pulls that menu down, on an item of the box picks it;
  // the wheel moves the highlight as Down and Up do. Everything else does nothing.
  MenuAction handle(const MouseEvent& event);
  MenuAction handle(const Input& input);

  // The menus before the first empty title.
  int menuCount() const { return menu_count_; }
  // The menu pulled down, and the one that was before the last move between menus.
  int current() const { return current_; }
  int previous() const { return previous_; }
  // The highlighted item, and the one highlighted before the last move (to be drawn plain).
  int highlighted() const { return highlighted_; }
  int highlightedBefore() const { return highlighted_before_; }

  std::string_view title(int menu) const { return table_[menu - 1][kTitleSlot]; }
  std::string_view item(int menu, int k) const { return table_[menu - 1][k]; }
  std::string_view description(int menu) const { return table_[menu - 1][kDescriptionSlot]; }
  // "3. Delete a Sub Directory   ": the item as the box shows it.
  std::string numbered(int menu, int k) const;

  // Where things stand on the screen: the column of a title in the bar (2 plus the titles before
  // it); a menu's item count, the width of its longest item, and the column where its item
  // numbers start. The box's borders are one column left of that and box width + 4 right of it;
  // its top edge is on row 4, item k on row 4 + k.
  int titleColumn(int menu) const;
  int itemCount(int menu) const;
  int boxWidth(int menu) const;
  int boxColumn(int menu) const;

 private:
  MenuAction moveToMenu(int menu, int search_position);
  MenuAction moveItem(int step);
  MenuAction arrow(uint8_t scan_code);
  MenuAction hotKey(char c);
  // The highlight step: the current item wraps at both ends and becomes the highlighted one.
  void highlight();

  const MenuTable& table_;
  int menu_count_ = 0;
  std::array<char, kMenuSlots> hot_keys_{};
  int current_ = 1;
  int previous_ = 1;
  int current_item_ = 1;
  int highlighted_ = 1;
  int highlighted_before_ = 1;
  int search_ = 0;  // 0 at first; the menu reached by hot key; after an arrow, the new menu - 1
};

}  // namespace tf
