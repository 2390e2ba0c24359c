#include "core/menu_state.h"

#include <algorithm>
#include <variant>

namespace tf {
namespace {

constexpr int kBarWidth = 78;  // between the two corners of the frame
constexpr int kTitleRow = 2;
constexpr int kFirstBoxRow = 4;  // the top edge of a pull-down box

char upper(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

}  // namespace

MenuState::MenuState(const MenuTable& table) : table_(table) {
  // The menus end at the first empty title; each one's hot key is the first letter of its title.
  while (menu_count_ < kMenuSlots && !title(menu_count_ + 1).empty()) {
    std::string_view t = title(menu_count_ + 1);
    size_t first = t.find_first_not_of(' ');
    hot_keys_[menu_count_] = first == t.npos ? '\0' : upper(static_cast<uint8_t>(t[first]));
    ++menu_count_;
  }
}

std::string MenuState::numbered(int menu, int k) const {
  return std::to_string(k) + ". " + std::string(item(menu, k));
}

int MenuState::titleColumn(int menu) const {
  int column = 2;
  for (int m = 1; m < menu; ++m) column += static_cast<int>(title(m).size());
  return column;
}

int MenuState::itemCount(int menu) const {
  int count = 0;
  while (count < kLastItemSlot && !item(menu, count + 1).empty()) ++count;
  return count;
}

int MenuState::boxWidth(int menu) const {
  int width = 0;
  for (int k = 1; k <= itemCount(menu); ++k) width = std::max(width, int(item(menu, k).size()));
  return width;
}

int MenuState::boxColumn(int menu) const {
  const int column = titleColumn(menu);
  const int width = boxWidth(menu);
  return std::max(column + width > kBarWidth ? 76 - width : column - 5, 2);
}

void MenuState::highlight() {
  const int count = itemCount(current_);
  if (count == 0) return;
  if (current_item_ > count) current_item_ = 1;
  if (current_item_ < 1) current_item_ = count;
  highlighted_before_ = highlighted_;
  highlighted_ = current_item_;
}

MenuAction MenuState::moveToMenu(int menu, int search_position) {
  previous_ = current_;
  current_ = menu;
  search_ = search_position;
  current_item_ = highlighted_ = highlighted_before_ = 1;
  return {MenuAction::Kind::kMenuMoved};
}

MenuAction MenuState::moveItem(int step) {
  current_item_ += step;
  highlight();
  return {MenuAction::Kind::kItemMoved};
}

MenuAction MenuState::arrow(uint8_t scan_code) {
  if (menu_count_ == 0) return {};
  if (scan_code == scan::kRight) {
    const int next = current_ % menu_count_ + 1;
    return moveToMenu(next, next - 1);
  }
  if (scan_code == scan::kLeft) {
    const int next = current_ == 1 ? menu_count_ : current_ - 1;
    return moveToMenu(next, next - 1);
  }
  if (scan_code == scan::kDown) return moveItem(1);
  if (scan_code == scan::kUp) return moveItem(-1);
  return {};
}

// From the menu after the search position to the last, then from the first: a letter that
// several titles share steps through them.
MenuAction MenuState::hotKey(char c) {
  if (c == '\0') return {};
  for (int m = search_ + 1; search_ > 0 && m <= menu_count_; ++m) {
    if (hot_keys_[m - 1] == c) return moveToMenu(m, m);
  }
  for (int m = 1; m <= menu_count_; ++m) {
    if (hot_keys_[m - 1] == c) return moveToMenu(m, m);
  }
  return {};
}

MenuAction MenuState::handle(const MouseEvent& event) {
  using MouseKind = MouseEvent::Kind;
  if (event.kind == MouseKind::kWheelDown) return moveItem(1);
  if (event.kind == MouseKind::kWheelUp) return moveItem(-1);
  if (event.kind != MouseKind::kPress || event.button != MouseEvent::Button::kLeft) return {};
  if (event.row == kTitleRow) {
    for (int m = 1; m <= menu_count_; ++m) {
      const int from = titleColumn(m);
      if (event.col >= from && event.col < from + static_cast<int>(title(m).size())) {
        return moveToMenu(m, m - 1);  // as an arrow reaches it
      }
    }
    return {};
  }
  const int k = event.row - kFirstBoxRow;
  const int left = boxColumn(current_) - 1;
  const int right = boxColumn(current_) + boxWidth(current_) + 4;
  if (k < 1 || k > itemCount(current_) || event.col < left || event.col > right) return {};
  current_item_ = k;
  highlight();
  return {MenuAction::Kind::kChosen, (current_ - 1) * 10 + highlighted_, true};
}

MenuAction MenuState::handle(const Input& input) {
  return std::visit([this](const auto& what) { return handle(what); }, input);
}

MenuAction MenuState::handle(Key key) {
  if (key.extended) return arrow(key.code);
  const char c = upper(key.code);
  if (c == ascii::kEsc) return {MenuAction::Kind::kEscape, kEscapeCode};
  // A menu without items gives the code of its item 1.
  const auto chosen = [this](bool by_digit) {
    return MenuAction{MenuAction::Kind::kChosen, (current_ - 1) * 10 + highlighted_, by_digit};
  };
  if (c == ascii::kEnter) return chosen(false);
  if (c >= '1' && c <= '9' && c - '0' <= itemCount(current_)) {
    current_item_ = c - '0';
    highlight();
    return chosen(true);
  }
  return hotKey(c);
}

}  // namespace tf
