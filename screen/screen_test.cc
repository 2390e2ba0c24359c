#include "screen/screen.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

constexpr Attribute kWhiteOnBlue = Attribute::of(Colour::kWhite, Colour::kBlue);

TEST(AttributeTest, TheBitsOfTheByte) {
  struct Case {
    uint8_t value;
    Colour foreground;
    Colour background;
    bool blink;
  };
  const Case cases[] = {
      {0x07, Colour::kLightGrey, Colour::kBlack, false},
      {0x70, Colour::kBlack, Colour::kLightGrey, false},
      {0x1f, Colour::kWhite, Colour::kBlue, false},
      {0xce, Colour::kYellow, Colour::kRed, true},
      {0x8f, Colour::kWhite, Colour::kBlack, true},
  };
  for (const Case& c : cases) {
    Attribute a{c.value};
    EXPECT_EQ(a.foreground(), c.foreground) << int(c.value);
    EXPECT_EQ(a.background(), c.background) << int(c.value);
    EXPECT_EQ(a.blink(), c.blink) << int(c.value);
    EXPECT_EQ(Attribute::of(c.foreground, c.background, c.blink), a) << int(c.value);
  }
}

TEST(ScreenTest, StartsBlankInLightGreyOnBlackWithTheCursorHome) {
  Screen s;
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(s.rowText(row), std::string(80, ' '));
    EXPECT_EQ(s.at(row, 80).attribute, kLightGreyOnBlack);
  }
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
  EXPECT_TRUE(s.blinking());
}

// Text takes the attribute in force; clearing blanks in it, as DOS's CLS does.
TEST(ScreenTest, WritingAndClearingUseTheAttributeInForce) {
  Screen s;
  s.setAttribute(kWhiteOnBlue);
  s.write("ab");
  EXPECT_EQ(s.at(1, 1), (Cell{'a', kWhiteOnBlue}));
  EXPECT_EQ(s.at(1, 3).attribute, kLightGreyOnBlack);
  s.setAttribute(kBlackOnLightGrey);
  s.clear();
  EXPECT_EQ(s.at(25, 80), (Cell{' ', kBlackOnLightGrey}));
}

// Column 80 of row 25 is written without a scroll; the next byte wraps and scrolls, and the row
// that comes in is blank in the attribute in force.
TEST(ScreenTest, WrapAndScrollAtTheEdges) {
  Screen s;
  s.moveTo(25, 1);
  s.write(std::string(80, 'x'));
  EXPECT_EQ(s.scrollCount(), 0u);
  EXPECT_TRUE(s.wrapPending());
  s.setAttribute(kWhiteOnBlue);
  s.write("y");
  EXPECT_EQ(s.scrollCount(), 1u);
  EXPECT_EQ(s.rowText(24), std::string(80, 'x'));
  EXPECT_EQ(s.at(25, 1), (Cell{'y', kWhiteOnBlue}));
  EXPECT_EQ(s.at(25, 2), (Cell{' ', kWhiteOnBlue}));
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.col(), 2);
}

// A cell written as video memory is: the cursor and the attribute in force stay; places off the
// screen are ignored.
TEST(ScreenTest, PutWritesOneCellAndMovesNothing) {
  Screen s;
  s.moveTo(3, 4);
  const uint64_t before = s.writeCount();
  s.put(10, 80, Cell{0xdb, Attribute{0xce}});
  s.put(0, 1, Cell{'!', kWhiteOnBlue});
  s.put(26, 1, Cell{'!', kWhiteOnBlue});
  s.put(1, 81, Cell{'!', kWhiteOnBlue});
  EXPECT_EQ(s.at(10, 80), (Cell{0xdb, Attribute{0xce}}));
  EXPECT_EQ(s.lastWrite(10, 80), before + 1);
  EXPECT_EQ(s.writeCount(), before + 1);
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.col(), 4);
  EXPECT_EQ(s.attribute(), kLightGreyOnBlack);
}

// 43 rows: writing wraps and scrolls at row 43, cells below it are not the screen's, and 25 rows
// again blank everything.
TEST(ScreenTest, MoreRowsScrollAtTheirLastRow) {
  Screen s;
  s.setRows(43);
  EXPECT_EQ(s.rows(), 43);
  s.moveTo(99, 1);
  EXPECT_EQ(s.row(), 43);
  s.write("last");
  s.lineEnd();
  EXPECT_EQ(s.rowText(42).substr(0, 4), "last");
  EXPECT_EQ(s.row(), 43);
  EXPECT_EQ(s.scrollCount(), 1u);
  s.put(44, 1, Cell{'x', kLightGreyOnBlack});
  EXPECT_EQ(s.at(44, 1).ch, ' ') << "past the last row";
  s.setRows(25);
  EXPECT_EQ(s.rowText(24), std::string(80, ' '));
  EXPECT_EQ(s.row(), 1);
  s.setRows(0);
  EXPECT_EQ(s.rows(), 1);
  s.setRows(80);
  EXPECT_EQ(s.rows(), Screen::kMaxRows);
}

}  // namespace
}  // namespace screen
