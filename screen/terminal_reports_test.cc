#include "screen/terminal_reports.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

using Kind = MouseEvent::Kind;
using Button = MouseEvent::Button;

struct MouseCase {
  const char* bytes;
  size_t length;  // 0: no report
  MouseEvent event;
};

// xterm's SGR mouse reports: button code; column; row, M for a press or move, m for a release.
TEST(TerminalReportsTest, MouseReports) {
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", 10, {Kind::kPress, Button::kLeft, 5, 10}},
      {"\x1b[<0;10;5m", 10, {Kind::kRelease, Button::kLeft, 5, 10}},
      {"\x1b[<2;80;25M", 11, {Kind::kPress, Button::kRight, 25, 80}},
      {"\x1b[<1;1;1M", 9, {Kind::kPress, Button::kMiddle, 1, 1}},
      {"\x1b[<64;3;4M", 10, {Kind::kWheelUp, Button::kNone, 4, 3}},
      {"\x1b[<65;3;4M", 10, {Kind::kWheelDown, Button::kNone, 4, 3}},
      {"\x1b[<32;7;8M", 10, {Kind::kMove, Button::kLeft, 8, 7}},
      {"\x1b[<16;7;8M", 10, {Kind::kPress, Button::kLeft, 8, 7}},          // with Ctrl
      {"\x1b[<0;300;200Mx", 13, {Kind::kPress, Button::kLeft, 200, 300}},  // beyond 223
      {"\x1b[<0;10;5", 0, {}},                                             // not complete yet
      {"\x1b[<0;10M", 0, {}},                                              // two numbers
      {"\x1b[<0;10;5X", 0, {}},                                            // another final byte
      {"\x1b[<0;123456;5M", 0, {}},  // a number longer than any screen
      {"\x1b[0;10;5M", 0, {}},       // no '<': not a mouse report
  };
  for (const MouseCase& c : cases) {
    std::optional<Report> r = decodeReport(c.bytes, false);
    if (c.length == 0) {
      EXPECT_FALSE(r.has_value()) << c.bytes + 1;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.bytes + 1;
    EXPECT_EQ(r->length, c.length) << c.bytes + 1;
    ASSERT_TRUE(std::holds_alternative<MouseEvent>(r->what)) << c.bytes + 1;
    EXPECT_EQ(std::get<MouseEvent>(r->what), c.event) << c.bytes + 1;
  }
}

TEST(TerminalReportsTest, TheWheelTiltedSidewaysIsSwallowed) {
  std::optional<Report> r = decodeReport("\x1b[<66;3;4M", false);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->length, 10u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r->what));
}

// An answer to the cursor query has the shape of a modified F3 key: it is one only while an
// answer is awaited.
TEST(TerminalReportsTest, CursorReportsOnlyWhileAwaited) {
  std::optional<Report> r = decodeReport("\x1b[12;34Rz", true);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->length, 8u);
  EXPECT_EQ(std::get<CursorReport>(r->what), (CursorReport{12, 34}));
  EXPECT_FALSE(decodeReport("\x1b[1;2R", false).has_value());  // Shift-F3
  EXPECT_FALSE(decodeReport("\x1b[12R", true).has_value());
  EXPECT_FALSE(decodeReport("\x1b[12;34", true).has_value());
  EXPECT_FALSE(decodeReport("\x1b[A", true).has_value());
  EXPECT_FALSE(decodeReport("x", true).has_value());
}

}  // namespace
}  // namespace screen
