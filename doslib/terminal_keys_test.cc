#include "doslib/terminal_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dos {
namespace {

std::optional<Key> none() { return std::nullopt; }
std::optional<Key> ch(uint8_t c) { return Key::character(c); }
std::optional<Key> sc(uint8_t s) { return Key::scan(s); }

// Decodes a whole input the way the keyboard does once the input has gone quiet.
std::vector<Key> decodeAll(std::string bytes) {
  std::vector<Key> keys;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    Decoded d = decodeKey(rest);
    if (d.status == Decoded::kPartial) d = decodeStalled(rest);
    if (d.key) keys.push_back(*d.key);
    rest.remove_prefix(d.length);
  }
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  Decoded::Status status;
  size_t length;
  std::optional<Key> key;
};

TEST(KeyDecoderTest, ScanCodesOfOrdinaryCharacters) {
  const std::pair<uint8_t, uint8_t> cases[] = {
      {'a', 0x1e}, {'A', 0x1e}, {'z', 0x2c},  {'1', 0x02},  {'!', 0x02},
      {'0', 0x0b}, {' ', 0x39}, {'\r', 0x1c}, {'\t', 0x0f}, {8, 0x0e},
      {27, 0x01},  {1, 0x1e},   {'/', 0x35},  {'~', 0x29},  {0xe9, 0},
  };
  for (auto [c, scan] : cases) EXPECT_EQ(scanCodeOf(c), scan) << int(c);
}

TEST(KeyDecoderTest, FirstKeystrokeOfInput) {
  const Case cases[] = {
      // name                 bytes                    status              length key
      {"letter", "a", Decoded::kComplete, 1, ch('a')},
      {"enter CR", "\r", Decoded::kComplete, 1, ch(13)},
      {"enter LF", "\n", Decoded::kComplete, 1, ch(13)},
      {"enter CR LF", "\r\nx", Decoded::kComplete, 2, ch(13)},
      {"backspace DEL", "\x7f", Decoded::kComplete, 1, ch(8)},
      {"backspace BS", "\x08", Decoded::kComplete, 1, ch(8)},
      {"ctrl-c is a key", "\x03", Decoded::kComplete, 1, ch(3)},
      {"tab", "\t", Decoded::kComplete, 1, ch(9)},
      {"NUL dropped", std::string(1, '\0'), Decoded::kComplete, 1, none()},
      {"lone ESC waits", "\x1b", Decoded::kPartial, 1, none()},
      {"ESC ESC", "\x1b\x1b[A", Decoded::kComplete, 1, ch(27)},
      {"alt-x", "\x1bx", Decoded::kComplete, 2, sc(0x2d)},
      {"alt-shift-q", "\x1bQ", Decoded::kComplete, 2, sc(0x10)},
      {"alt-backspace", "\x1b\x7f", Decoded::kComplete, 2, sc(0x0e)},
      {"alt-enter", "\x1b\r", Decoded::kComplete, 2, sc(0x1c)},
      {"alt-ctrl-h", "\x1b\x08", Decoded::kComplete, 2, sc(0x0e)},
      {"alt-comma dropped", "\x1b,", Decoded::kComplete, 2, none()},
      {"CSI up", "\x1b[A", Decoded::kComplete, 3, sc(72)},
      {"CSI down", "\x1b[B", Decoded::kComplete, 3, sc(80)},
      {"CSI right", "\x1b[C", Decoded::kComplete, 3, sc(77)},
      {"CSI left", "\x1b[D", Decoded::kComplete, 3, sc(75)},
      {"CSI home xterm", "\x1b[H", Decoded::kComplete, 3, sc(71)},
      {"CSI end xterm", "\x1b[F", Decoded::kComplete, 3, sc(79)},
      {"SS3 up", "\x1bOA", Decoded::kComplete, 3, sc(72)},
      {"SS3 home", "\x1bOH", Decoded::kComplete, 3, sc(71)},
      {"SS3 F1", "\x1bOP", Decoded::kComplete, 3, sc(59)},
      {"SS3 F4", "\x1bOS", Decoded::kComplete, 3, sc(62)},
      {"SS3 keypad enter", "\x1bOM", Decoded::kComplete, 3, ch(13)},
      {"ctrl-up", "\x1b[1;5A", Decoded::kComplete, 6, sc(0x8d)},
      {"ctrl-down", "\x1b[1;5B", Decoded::kComplete, 6, sc(0x91)},
      {"ctrl-right", "\x1b[1;5C", Decoded::kComplete, 6, sc(0x74)},
      {"ctrl-left", "\x1b[1;5D", Decoded::kComplete, 6, sc(0x73)},
      {"ctrl-home", "\x1b[1;5H", Decoded::kComplete, 6, sc(0x77)},
      {"ctrl-end", "\x1b[1;5F", Decoded::kComplete, 6, sc(0x75)},
      {"ctrl-page-up", "\x1b[5;5~", Decoded::kComplete, 6, sc(0x84)},
      {"ctrl-page-down", "\x1b[6;5~", Decoded::kComplete, 6, sc(0x76)},
      {"ctrl-home vt220", "\x1b[1;5~", Decoded::kComplete, 6, sc(0x77)},
      {"ctrl-shift-right", "\x1b[1;6C", Decoded::kComplete, 6, sc(0x74)},
      {"ctrl-alt-left", "\x1b[1;7D", Decoded::kComplete, 6, sc(0x73)},
      {"shift-right is right", "\x1b[1;2C", Decoded::kComplete, 6, sc(77)},
      {"alt-up is up", "\x1b[1;3A", Decoded::kComplete, 6, sc(72)},
      {"no modifier is plain", "\x1b[1;1C", Decoded::kComplete, 6, sc(77)},
      {"ctrl-F5 is F5", "\x1b[15;5~", Decoded::kComplete, 7, sc(63)},
      {"shift-F3 is F3", "\x1b[1;2R", Decoded::kComplete, 6, sc(61)},
      {"home vt220", "\x1b[1~", Decoded::kComplete, 4, sc(71)},
      {"insert", "\x1b[2~", Decoded::kComplete, 4, sc(82)},
      {"delete", "\x1b[3~", Decoded::kComplete, 4, sc(83)},
      {"ctrl-delete", "\x1b[3;5~", Decoded::kComplete, 6, sc(83)},
      {"end vt220", "\x1b[4~", Decoded::kComplete, 4, sc(79)},
      {"page up", "\x1b[5~", Decoded::kComplete, 4, sc(73)},
      {"page down", "\x1b[6~", Decoded::kComplete, 4, sc(81)},
      {"home rxvt", "\x1b[7~", Decoded::kComplete, 4, sc(71)},
      {"end rxvt", "\x1b[8~", Decoded::kComplete, 4, sc(79)},
      {"F1 vt220", "\x1b[11~", Decoded::kComplete, 5, sc(59)},
      {"F5", "\x1b[15~", Decoded::kComplete, 5, sc(63)},
      {"F6", "\x1b[17~", Decoded::kComplete, 5, sc(64)},
      {"F10", "\x1b[21~", Decoded::kComplete, 5, sc(68)},
      {"F12 unknown", "\x1b[24~", Decoded::kComplete, 5, none()},
      {"linux F1", "\x1b[[A", Decoded::kComplete, 4, sc(59)},
      {"linux F5", "\x1b[[E", Decoded::kComplete, 4, sc(63)},
      {"linux unknown", "\x1b[[Z", Decoded::kComplete, 4, none()},
      {"back tab", "\x1b[Z", Decoded::kComplete, 3, sc(15)},
      {"unknown final", "\x1b[5q", Decoded::kComplete, 4, none()},
      {"private answer", "\x1b[?1;2c", Decoded::kComplete, 7, none()},
      {"SGR mouse report", "\x1b[<0;10;5M", Decoded::kComplete, 10, none()},
      {"intermediate byte", "\x1b[1 q", Decoded::kComplete, 5, none()},
      {"huge number", "\x1b[99999999999~", Decoded::kComplete, 14, none()},
      {"CSI waits", "\x1b[", Decoded::kPartial, 2, none()},
      {"CSI params wait", "\x1b[1;5", Decoded::kPartial, 5, none()},
      {"SS3 waits", "\x1bO", Decoded::kPartial, 2, none()},
      {"linux waits", "\x1b[[", Decoded::kPartial, 3, none()},
      {"broken by ESC", "\x1b[1\x1b[B", Decoded::kComplete, 3, none()},
      {"broken by newline", "\x1b[2\n", Decoded::kComplete, 3, none()},
      {"broken SS3", "\x1bO\x01", Decoded::kComplete, 2, none()},
      // Longer than any key: waits for its end, then goes whole, so that its digits never
      // reach the menu bar as typed characters.
      {"runaway waits", "\x1b[" + std::string(40, '1'), Decoded::kPartial, 42, none()},
      {"runaway dropped", "\x1b[" + std::string(40, '3') + "~x", Decoded::kComplete, 43, none()},
      {"runaway arrow", "\x1b[" + std::string(40, '1') + "A", Decoded::kComplete, 43, none()},
      {"runaway SS3", "\x1bO" + std::string(40, '5') + "B", Decoded::kComplete, 43, none()},
      {"utf8 e acute", "\xc3\xa9", Decoded::kComplete, 2, ch(0x82)},
      {"utf8 box corner", "\xe2\x94\x8c", Decoded::kComplete, 3, ch(0xda)},
      {"utf8 pound sign", "\xc2\xa3", Decoded::kComplete, 2, ch(0x9c)},
      {"utf8 not in cp437", "\xe2\x82\xac", Decoded::kComplete, 3, ch(0xfe)},
      {"CJK not in cp437", "\xe6\x97\xa5", Decoded::kComplete, 3, ch(0xfe)},
      {"utf8 emoji", "\xf0\x9f\x98\x80", Decoded::kComplete, 4, ch(0xfe)},
      {"utf8 waits", "\xe2\x94", Decoded::kPartial, 2, none()},
      {"stray continuation", "\x80", Decoded::kComplete, 1, none()},
      {"overlong lead", "\xc0\xaf", Decoded::kComplete, 1, none()},
      {"overlong 3 bytes", "\xe0\x80\xaf", Decoded::kComplete, 1, none()},
      {"surrogate", "\xed\xa0\x80", Decoded::kComplete, 1, none()},
      {"past U+10FFFF", "\xf4\x90\x80\x80", Decoded::kComplete, 1, none()},
      {"invalid lead F8", "\xf8", Decoded::kComplete, 1, none()},
      {"cut by ASCII",
       "\xe2\x94"
       "a",
       Decoded::kComplete, 2, none()},
  };
  for (const Case& c : cases) {
    Decoded d = decodeKey(c.bytes);
    EXPECT_EQ(d.status, c.status) << c.name;
    EXPECT_EQ(d.length, c.length) << c.name;
    EXPECT_EQ(d.key, c.key) << c.name;
  }
}

TEST(KeyDecoderTest, StalledInput) {
  EXPECT_EQ(decodeStalled("\x1b").key, ch(27));
  for (std::string bytes : {"\x1b[", "\x1b[1;5", "\x1bO", "\xe2\x94"}) {
    Decoded d = decodeStalled(bytes);
    EXPECT_EQ(d.length, bytes.size()) << bytes;
    EXPECT_EQ(d.key, none()) << bytes;
  }
}

TEST(KeyDecoderTest, BrokenAndUnknownBytesNeverLeakAsCharacters) {
  // Garbage between two good keys: only the good keys come out.
  std::vector<Key> keys = decodeAll("x\x1b[1\x1b[5q\x1b[?7;1R\xff\xc3\x1bOqy\x1b[1;");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], Key::character('x'));
  EXPECT_EQ(keys[1], Key::character('y'));
}

TEST(KeyDecoderTest, SequencesRunTogether) {
  std::vector<Key> keys = decodeAll("\x1b[C\x1bOB\r\x1b");
  std::vector<Key> expected{Key::scan(77), Key::scan(80), Key::character(13), Key::character(27)};
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace dos
