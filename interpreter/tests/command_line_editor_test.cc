#include "command_line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cmd {
namespace {

using dos::Key;

Key ch(char c) { return Key::character(static_cast<uint8_t>(c)); }
Key sc(uint8_t s) { return Key::scan(s); }

std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(ch(c));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys that the end-to-end test of the prompt does not reach, on a history of two lines.
TEST(CommandLineEditorTest, KeysEditTheLineAsDosAndDoskeyDid) {
  CommandHistory history;
  history.add("DIR /W");
  history.add("");        // no empty lines
  history.add("TYPE A");  // the last line: the template of F1 and F3
  history.add("TYPE A");  // nor one twice in a row
  ASSERT_EQ(history.lines().size(), 2u);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string text;
    size_t cursor;
  };
  const Key left = sc(dos::scan::kLeft), right = sc(dos::scan::kRight), home = sc(dos::scan::kHome),
            ins = sc(dos::scan::kIns), up = sc(dos::scan::kUp), down = sc(dos::scan::kDown),
            f1 = sc(dos::scan::kF1), f3 = sc(dos::scan::kF3), word_left = sc(dos::scan::kCtrlLeft),
            word_right = sc(dos::scan::kCtrlRight);
  const Case cases[] = {
      {"insert in the middle", typed("AC") + std::vector{left} + typed("B"), "ABC", 2},
      {"Ins: overwrite", typed("ABC") + std::vector{home, ins} + typed("xy"), "xyC", 2},
      {"overwrite appends at the end", typed("A") + std::vector{ins} + typed("BC"), "ABC", 3},
      {"F1 copies one character", std::vector{f1, f1}, "TY", 2},
      {"Right at the end copies too", typed("TY") + std::vector{right, right}, "TYPE", 4},
      {"F3 from the cursor on", typed("LIST") + std::vector{f3}, "LIST A", 6},
      {"Up at the oldest stays", std::vector{up, up, up}, "DIR /W", 6},
      {"Down past the newest empties", std::vector{up, down}, "", 0},
      {"Backspace at the start", std::vector{ch(8)} + typed("A") + std::vector{home, ch(8)}, "A",
       0},
      {"control characters are no text", typed("A\x01\x1b[B\x7f"), "[B", 2},
      {"Left at the start", std::vector{left} + typed("X"), "X", 1},
      {"Ctrl-Left to the word's start", typed("COPY A  BC") + std::vector{word_left}, "COPY A  BC",
       8},
      {"Ctrl-Left over blanks", typed("COPY A  BC") + std::vector{word_left, word_left},
       "COPY A  BC", 5},
      {"Ctrl-Left at the start", std::vector{word_left} + typed("X"), "X", 1},
      {"Ctrl-Right to the next word",
       typed("COPY A  BC") + std::vector{home, word_right, word_right}, "COPY A  BC", 8},
      {"Ctrl-Right at the end", typed("AB") + std::vector{word_right}, "AB", 2},
  };
  for (const Case& c : cases) {
    CommandLineEditor editor(history);
    for (const Key& k : c.keys) EXPECT_FALSE(editor.press(k)) << c.name;
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    EXPECT_TRUE(editor.press(ch(13))) << c.name;  // Enter ends it
  }
}

TEST(CommandLineEditorTest, AFullLineRefusesMoreAndRingsTheBell) {
  CommandHistory history;
  history.add(std::string(200, 'h'));
  CommandLineEditor editor(history);
  for (size_t i = 0; i < CommandLineEditor::kMaxLength; ++i) editor.press(ch('a'));
  EXPECT_FALSE(editor.refused());
  editor.press(ch('b'));
  EXPECT_TRUE(editor.refused());
  EXPECT_EQ(editor.text(), std::string(CommandLineEditor::kMaxLength, 'a'));
  CommandLineEditor recalled(history);
  recalled.press(Key::scan(dos::scan::kUp));  // a recalled line longer than DOS allowed is cut
  EXPECT_EQ(recalled.text().size(), CommandLineEditor::kMaxLength);
}

}  // namespace
}  // namespace cmd
