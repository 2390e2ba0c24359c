#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include "fake_keyboard.h"

namespace tf {
namespace {

using testing::FakeKeyboard;

struct EditCase {
  const char* keys;  // FakeKeyboard::press names; single characters are typed
  const char* result;
};

// Editing keys, each case ending in Enter. The row must show exactly the result afterwards,
// so deleted characters must have been blanked.
TEST(LineEditor, EditingKeys) {
  const EditCase cases[] = {
      {"a b c", "abc"},
      {"a b c Backspace d", "abd"},
      {"a b c Left Left X", "aXbc"},
      {"a b c Home X", "Xabc"},
      {"a b c Home Del", "bc"},
      {"a b c Left Backspace", "ac"},
      {"a b c Home Right End d", "abcd"},
      {"Backspace Del Left a", "a"},
      {"a b Esc c", "abc"},       // ESC ignored
      {"a F1 Up PgDn b", "ab"},   // extended keys without a meaning ignored
      {"a Right Right b", "ab"},  // Right stops at the end
      {"Tab x", "\tx"},           // a control character is a character of the line
  };
  for (const EditCase& c : cases) {
    Screen screen;
    FakeKeyboard keyboard;
    keyboard.press(c.keys).press("Enter");
    screen.moveTo(5, 10);
    std::string line = readLine(screen, keyboard);
    EXPECT_EQ(line, c.result) << c.keys;
    std::string shown = screen.rowText(5).substr(9);
    EXPECT_EQ(shown, std::string(c.result) + std::string(71 - line.size(), ' ')) << c.keys;
    EXPECT_EQ(screen.row(), 6) << c.keys;
    EXPECT_EQ(screen.col(), 1) << c.keys;
  }
}

TEST(LineEditor, ControlCharactersAreStoredAsTheirBytes) {
  Screen screen;
  FakeKeyboard keyboard;
  keyboard.key(Key::character(1)).key(Key::character(0x1B + 1)).press("Enter");
  screen.moveTo(3, 1);
  EXPECT_EQ(readLine(screen, keyboard), "\x01\x1C");
  EXPECT_EQ(screen.rowText(3).substr(0, 2), "\x01\x1C");
}

TEST(LineEditor, LongAnswerWrapsOntoTheNextRow) {
  Screen screen;
  FakeKeyboard keyboard;
  std::string typed(100, 'x');
  keyboard.answer(typed);
  screen.moveTo(19, 16);
  EXPECT_EQ(readLine(screen, keyboard), typed);
  EXPECT_EQ(screen.rowText(19).substr(15), std::string(65, 'x'));
  EXPECT_EQ(screen.rowText(20), std::string(35, 'x') + std::string(45, ' '));
  EXPECT_EQ(screen.row(), 21);
  EXPECT_EQ(screen.col(), 1);
}

// A prompt filling the row up to column 80: the answer starts on the next row and the prompt's
// last character stays, both while typing and after editing back to the start.
TEST(LineEditor, PromptEndingOnTheLastColumnIsNotOverwritten) {
  for (int row : {19, 25}) {
    Screen screen;
    FakeKeyboard keyboard;
    keyboard.press("a b Backspace Home c Enter");
    screen.moveTo(row, 77);
    screen.write("==> ");
    EXPECT_EQ(readLine(screen, keyboard), "ca") << row;
    int prompt_row = row == 25 ? 23 : row;  // at the bottom the start row and Enter both scroll
    EXPECT_EQ(screen.rowText(prompt_row).substr(76), "==> ") << row;
    EXPECT_EQ(screen.rowText(prompt_row + 1).substr(0, 3), "ca ") << row;
  }
}

TEST(LineEditor, InsertingInAWrappedLineMovesTheTailAcrossTheRowEnd) {
  Screen screen;
  FakeKeyboard keyboard;
  keyboard.type(std::string(80, 'a')).press("Home Right b Enter");
  screen.moveTo(10, 1);
  EXPECT_EQ(readLine(screen, keyboard), "ab" + std::string(79, 'a'));
  EXPECT_EQ(screen.rowText(11).substr(0, 2), "a ");
}

TEST(LineEditor, LineAtTheBottomScrollsTheScreen) {
  Screen screen;
  screen.moveTo(1, 1);
  screen.write("top row");
  screen.moveTo(3, 1);
  screen.write("third row");
  FakeKeyboard keyboard;
  keyboard.answer(std::string(85, 'y'));
  screen.moveTo(25, 1);
  EXPECT_EQ(readLine(screen, keyboard), std::string(85, 'y'));
  EXPECT_EQ(screen.rowText(1).substr(0, 9), "third row");  // scrolled by one for the text...
  EXPECT_EQ(screen.rowText(23), std::string(80, 'y'));     // ...and by one for Enter
  EXPECT_EQ(screen.rowText(24).substr(0, 6), "yyyyy ");
  EXPECT_EQ(screen.row(), 25);
}

TEST(LineEditor, RefusesCharactersBeyondTheLongest) {
  Screen screen;
  FakeKeyboard keyboard;
  keyboard.type(std::string(kMaxLineLength, 'a')).type("bcd").press("Backspace e Enter");
  screen.moveTo(19, 16);
  EXPECT_EQ(readLine(screen, keyboard), std::string(kMaxLineLength - 1, 'a') + "e");
}

// A paste of 10,000 characters: the line keeps the first 255 and nothing outside the rows the
// answer covers is touched.
TEST(LineEditor, HugePasteKeepsTheScreenIntact) {
  Screen screen;
  for (int row = 1; row <= 18; ++row) {
    screen.moveTo(row, 1);
    screen.write("row " + std::to_string(row));
  }
  std::string before_rows[18];
  for (int row = 1; row <= 18; ++row) before_rows[row - 1] = screen.rowText(row);
  FakeKeyboard keyboard;
  std::string paste;
  for (int i = 0; i < 10000; ++i) paste += static_cast<char>('a' + i % 26);
  keyboard.answer(paste);
  screen.moveTo(19, 16);
  std::string line = readLine(screen, keyboard);
  EXPECT_EQ(line, paste.substr(0, kMaxLineLength));
  for (int row = 1; row <= 18; ++row) EXPECT_EQ(screen.rowText(row), before_rows[row - 1]);
  EXPECT_EQ(screen.rowText(19).substr(15), paste.substr(0, 65));
  EXPECT_EQ(screen.rowText(22), paste.substr(225, 30) + std::string(50, ' '));
  EXPECT_EQ(screen.row(), 23);
}

}  // namespace
}  // namespace tf
