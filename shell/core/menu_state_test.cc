// What each key does to the menu bar, without a screen: a table of key sequences, each with the
// menu, item and action it ends on.
#include "core/menu_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fake_keyboard.h"

namespace tf {
namespace {

using Kind = MenuAction::Kind;

// Every key of `keys` (names as FakeKeyboard::press takes them), the action of the last one.
MenuAction play(MenuState& state, const std::string& keys) {
  std::istringstream names(keys);
  MenuAction last;
  for (std::string name; names >> name;) last = state.handle(testing::namedKey(name));
  return last;
}

struct KeysCase {
  const char* keys;
  Kind kind;  // what the last key did
  int code;   // its code, for kChosen and kEscape
  int menu;   // where the state then stands
  int item;
};

TEST(MenuStateTest, KeySequences) {
  const KeysCase cases[] = {
      {"Enter", Kind::kChosen, 1, 1, 1},
      {"Right Right Enter", Kind::kChosen, 21, 3, 1},
      {"Left Enter", Kind::kChosen, 51, 6, 1},
      {"Left Left Enter", Kind::kChosen, 41, 5, 1},
      {"Right Right Right Right Right Right", Kind::kMenuMoved, 0, 1, 1},  // Right wraps to 1
      {"Down Down", Kind::kItemMoved, 0, 1, 3},
      {"Down Down Down Down Down Down Down Down Down", Kind::kItemMoved, 0, 1, 1},  // past 9
      {"Up Enter", Kind::kChosen, 9, 1, 9},
      {"Right Right Right Right Up Enter", Kind::kChosen, 43, 5, 3},  // Help Me: Up to item 3
      {"E Down Down Enter", Kind::kChosen, 51, 6, 1},  // Exit's two items: Down twice wraps
      {"Down Down Right", Kind::kMenuMoved, 0, 2, 1},  // a new menu starts on item 1
      {"Right 3", Kind::kChosen, 13, 2, 3},            // a digit picks at once
      {"Right Right 8", Kind::kChosen, 28, 3, 8},
      {"Right Right Right Right 9", Kind::kNothing, 0, 5, 1},  // 9 is no item of Help Me
      {"Right 7", Kind::kNothing, 0, 2, 1},
      {"0", Kind::kNothing, 0, 1, 1},
      {"C", Kind::kMenuMoved, 0, 1, 1},
      {"C C", Kind::kMenuMoved, 0, 2, 1},
      {"C C C", Kind::kMenuMoved, 0, 1, 1},
      {"Right C", Kind::kMenuMoved, 0, 2, 1},  // after an arrow the current menu's letter keeps it
      {"Right C C", Kind::kMenuMoved, 0, 1, 1},
      {"Down C", Kind::kMenuMoved, 0, 1, 1},  // ... with item 1 highlighted again
      {"z", Kind::kMenuMoved, 0, 3, 1},
      {"s", Kind::kMenuMoved, 0, 4, 1},
      {"h Down Enter", Kind::kChosen, 42, 5, 2},
      {"c c", Kind::kMenuMoved, 0, 2, 1},
      {"x", Kind::kNothing, 0, 1, 1},
      {"F1", Kind::kNothing, 0, 1, 1},
      {"Home", Kind::kNothing, 0, 1, 1},
      {"Tab", Kind::kNothing, 0, 1, 1},
      {"Backspace", Kind::kNothing, 0, 1, 1},
      {"Esc", Kind::kEscape, kEscapeCode, 1, 1},
      {"Right Down Esc", Kind::kEscape, kEscapeCode, 2, 2},
  };
  for (const KeysCase& c : cases) {
    MenuState state(mainMenuTable());
    MenuAction last = play(state, c.keys);
    EXPECT_EQ(last.kind, c.kind) << c.keys;
    if (c.kind == Kind::kChosen || c.kind == Kind::kEscape) EXPECT_EQ(last.code, c.code) << c.keys;
    EXPECT_EQ(state.current(), c.menu) << c.keys;
    EXPECT_EQ(state.highlighted(), c.item) << c.keys;
  }
}

struct MouseCase {
  const char* what;
  MouseEvent event;
  Kind kind;
  int code;
  int menu;
};

// The mouse on the menu bar of menu 1 (Commands I, box from column 1 to 32, items on rows 5 to
// 13): a left press on a title or an item; the wheel; nothing else does anything.
TEST(MenuStateTest, MouseEvents) {
  using MouseKind = MouseEvent::Kind;
  using Button = MouseEvent::Button;
  const MouseCase cases[] = {
      {"Help Me's first column", {MouseKind::kPress, Button::kLeft, 2, 59}, Kind::kMenuMoved, 0, 5},
      {"Help Me's last column", {MouseKind::kPress, Button::kLeft, 2, 67}, Kind::kMenuMoved, 0, 5},
      {"Exit", {MouseKind::kPress, Button::kLeft, 2, 70}, Kind::kMenuMoved, 0, 6},
      {"the bar past the titles", {MouseKind::kPress, Button::kLeft, 2, 76}, Kind::kNothing, 0, 1},
      {"the frame", {MouseKind::kPress, Button::kLeft, 1, 10}, Kind::kNothing, 0, 1},
      {"item 1", {MouseKind::kPress, Button::kLeft, 5, 10}, Kind::kChosen, 1, 1},
      {"item 9 at the border", {MouseKind::kPress, Button::kLeft, 13, 32}, Kind::kChosen, 9, 1},
      {"item 9 at the left border", {MouseKind::kPress, Button::kLeft, 13, 1}, Kind::kChosen, 9, 1},
      {"right of the box", {MouseKind::kPress, Button::kLeft, 6, 33}, Kind::kNothing, 0, 1},
      {"the top edge", {MouseKind::kPress, Button::kLeft, 4, 20}, Kind::kNothing, 0, 1},
      {"the bottom edge", {MouseKind::kPress, Button::kLeft, 14, 20}, Kind::kNothing, 0, 1},
      {"a release", {MouseKind::kRelease, Button::kLeft, 5, 10}, Kind::kNothing, 0, 1},
      {"the right button", {MouseKind::kPress, Button::kRight, 5, 10}, Kind::kNothing, 0, 1},
      {"a drag", {MouseKind::kMove, Button::kLeft, 5, 10}, Kind::kNothing, 0, 1},
      {"the wheel down", {MouseKind::kWheelDown, Button::kNone, 20, 70}, Kind::kItemMoved, 0, 1},
  };
  for (const MouseCase& c : cases) {
    MenuState state(mainMenuTable());
    MenuAction action = state.handle(c.event);
    EXPECT_EQ(action.kind, c.kind) << c.what;
    if (c.kind == Kind::kChosen) EXPECT_EQ(action.code, c.code) << c.what;
    EXPECT_EQ(state.current(), c.menu) << c.what;
  }
  // The wheel goes round the items as Up and Down do, and a click on Commands II's box picks
  // from that box (columns 11 to 42).
  MenuState state(mainMenuTable());
  state.handle(MouseEvent{MouseEvent::Kind::kWheelUp, MouseEvent::Button::kNone, 1, 1});
  EXPECT_EQ(state.highlighted(), 9);
  state.handle(MouseEvent{MouseEvent::Kind::kPress, MouseEvent::Button::kLeft, 2, 20});
  EXPECT_EQ(state.handle(MouseEvent{MouseEvent::Kind::kPress, MouseEvent::Button::kLeft, 8, 42}),
            (MenuAction{Kind::kChosen, 14, true}));
}

// The highlight to take off after a move between items, and the title to restore after a move
// between menus.
TEST(MenuStateTest, WhatWasHighlightedBefore) {
  MenuState state(mainMenuTable());
  play(state, "Down Down Up");
  EXPECT_EQ(state.highlightedBefore(), 3);
  EXPECT_EQ(state.highlighted(), 2);
  play(state, "Right Right");
  EXPECT_EQ(state.previous(), 2);
  EXPECT_EQ(state.current(), 3);
}

// The box geometry of the six menus, as the box is drawn: title column, box width and column.
TEST(MenuStateTest, BoxGeometryOfTheSixMenus) {
  struct Geometry {
    int title_column, box_width, box_column, items;
  };
  const Geometry menus[] = {
      {2, 26, 2, 9},   {17, 26, 12, 6}, {30, 29, 25, 8},
      {45, 29, 40, 7}, {59, 29, 47, 3}, {68, 29, 47, 2},
  };
  MenuState state(mainMenuTable());
  ASSERT_EQ(state.menuCount(), 6);
  for (int m = 1; m <= 6; ++m) {
    const Geometry& g = menus[m - 1];
    EXPECT_EQ(state.titleColumn(m), g.title_column) << m;
    EXPECT_EQ(state.boxWidth(m), g.box_width) << m;
    EXPECT_EQ(state.boxColumn(m), g.box_column) << m;
    EXPECT_EQ(state.itemCount(m), g.items) << m;
  }
}

// A table of one menu without items: nothing highlights, Enter gives the code of its item 1.
TEST(MenuStateTest, AMenuWithoutItems) {
  MenuTable table{};
  table[0][kTitleSlot] = " Only ";
  MenuState state(table);
  EXPECT_EQ(state.menuCount(), 1);
  EXPECT_EQ(play(state, "Down Down").kind, Kind::kItemMoved);
  EXPECT_EQ(state.highlighted(), 1);
  EXPECT_EQ(play(state, "1").kind, Kind::kNothing);
  EXPECT_EQ(play(state, "Enter").code, 1);
}

}  // namespace
}  // namespace tf
