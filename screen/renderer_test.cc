#include "screen/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace screen {
namespace {

constexpr const char* kHide = "\x1b[?25l";
constexpr const char* kShow = "\x1b[?25h";

// A renderer that has already drawn `screen` once.
struct Drawn {
  explicit Drawn(bool plain = false) : renderer(plain) { renderer.frame(screen); }
  Screen screen;
  Renderer renderer;
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RendererTest, FirstFrameClearsAndSendsEveryCell) {
  Screen screen;
  screen.moveTo(1, 1);
  screen.write("\xda\xc4\xbf");  // CP437 box corner, line, corner
  Renderer renderer(false);
  std::string out = renderer.frame(screen);
  EXPECT_EQ(out.rfind(std::string(kHide) + "\x1b[0m\x1b[H\x1b[2J", 0), 0u) << out;
  EXPECT_NE(out.find("\x1b[0;37;40m\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90"), std::string::npos);
  EXPECT_EQ(count(out, " "), 25u * 80u - 3u);
}

TEST(RendererTest, NothingChangedSendsNothing) {
  Drawn d;
  EXPECT_EQ(d.renderer.frame(d.screen), "");
}

TEST(RendererTest, OnlyChangedCellsAreSent) {
  Drawn d;
  d.screen.moveTo(5, 10);
  d.screen.write("AB");
  // Hidden cursor, one absolute move, the two cells; the cursor is then where the model has it.
  EXPECT_EQ(d.renderer.frame(d.screen), std::string(kHide) + "\x1b[5;10HAB" + kShow);
}

TEST(RendererTest, ShortGapIsRewrittenRatherThanJumped) {
  Drawn d;
  d.screen.moveTo(3, 1);
  d.screen.write("abcdef");
  d.renderer.frame(d.screen);
  d.screen.moveTo(3, 2);
  d.screen.write("X");
  d.screen.moveTo(3, 4);
  d.screen.write("Y");
  d.screen.moveTo(3, 1);
  EXPECT_EQ(d.renderer.frame(d.screen), std::string(kHide) + "\x1b[5DXcY\r" + kShow);
}

TEST(RendererTest, ColoursAndPlainVideo) {
  for (bool plain : {false, true}) {
    Drawn d(plain);
    d.screen.moveTo(2, 1);
    d.screen.setAttribute(kBlackOnLightGrey);
    d.screen.write("R");
    d.screen.setAttribute(kLightGreyOnBlack);
    d.screen.write("N");
    std::string reverse = plain ? "\x1b[7m" : "\x1b[30;47m";
    std::string normal = plain ? "\x1b[m" : "\x1b[37;40m";
    EXPECT_EQ(d.renderer.frame(d.screen),
              std::string(kHide) + "\n" + reverse + "R" + normal + "N" + kShow)
        << "plain " << plain;
  }
}

TEST(RendererTest, PlainVideoUsesNoColours) {
  Screen screen;
  screen.setAttribute(kBlackOnLightGrey);
  screen.write("x");
  Renderer renderer(true);
  std::string out = renderer.frame(screen);
  EXPECT_EQ(out.find("37;40"), std::string::npos);
  EXPECT_EQ(out.find("30;47"), std::string::npos);
  EXPECT_NE(out.find("\x1b[7mx"), std::string::npos);
}

struct ColourCase {
  uint8_t attribute;
  bool blinking;
  const char* sgr;
};

// Each attribute as SGR: the PC's colour order turned into the terminal's (the PC's blue is the
// terminal's 4, its red 1, its brown the terminal's dark yellow), bright foregrounds as 90-97, and
// bit 7 as blink or, with blinking off, a bright background as 100-107.
TEST(RendererTest, EveryAttributeAsSgr) {
  const ColourCase cases[] = {
      {0x07, true, "37;40"},   {0x70, true, "30;47"},   {0x01, true, "34;40"},
      {0x04, true, "31;40"},   {0x06, true, "33;40"},   {0x08, true, "90;40"},
      {0x1f, true, "97;44"},   {0x4e, true, "93;41"},   {0x3b, true, "96;46"},
      {0x5d, true, "95;45"},   {0x2a, true, "92;42"},   {0x0c, true, "91;40"},
      {0x09, true, "94;40"},   {0x8f, true, "97;40;5"}, {0x8f, false, "97;100"},
      {0xf0, false, "30;107"}, {0xc7, false, "37;101"}, {0x9e, true, "93;44;5"},
  };
  for (const ColourCase& c : cases) {
    Screen screen;
    screen.setBlinking(c.blinking);
    screen.put(1, 1, Cell{'x', Attribute{c.attribute}});
    Renderer renderer(false);
    std::string out = renderer.frame(screen);
    // The first cell after the clear, in attributes set from a reset.
    const std::string first = std::string(kHide) + "\x1b[0m\x1b[H\x1b[2J\x1b[0;" + c.sgr + "mx";
    EXPECT_EQ(out.substr(0, first.size()), first) << int(c.attribute);
  }
}

// Going on from a blinking cell resets first (only a reset is sure to end blinking); between
// cells that do not blink the colours alone are sent.
TEST(RendererTest, BlinkEndsWithAReset) {
  Drawn d;
  d.screen.setCursorVisible(false);
  d.renderer.frame(d.screen);
  d.screen.setAttribute(Attribute{0x8e});
  d.screen.write("a");
  d.screen.setAttribute(Attribute{0x1e});
  d.screen.write("b");
  d.screen.setAttribute(Attribute{0x07});
  d.screen.write("c");
  EXPECT_EQ(d.renderer.frame(d.screen), "\x1b[93;40;5ma\x1b[0;93;44mb\x1b[37;40mc");
}

// The screen's blink setting changes what bit 7 means: the cells that have it are drawn again,
// and no others.
TEST(RendererTest, TurningBlinkingOffRedrawsTheCellsWithBit7) {
  Drawn d;
  d.screen.setCursorVisible(false);
  d.screen.put(4, 1, Cell{'b', Attribute{0xc7}});
  d.screen.put(6, 1, Cell{'n', Attribute{0x47}});
  d.renderer.frame(d.screen);
  d.screen.setBlinking(false);
  std::string out = d.renderer.frame(d.screen);
  EXPECT_NE(out.find("37;101mb"), std::string::npos) << out;
  EXPECT_EQ(out.find('n'), std::string::npos) << out;
  EXPECT_EQ(d.renderer.frame(d.screen), "");
}

struct PlainCase {
  uint8_t attribute;
  bool blinking;
  bool reverse;
};

// Without colours an attribute is reverse video where its background is the brighter: menus in
// black on cyan stand out, text in white on blue reads as normal.
TEST(RendererTest, PlainVideoReversesWhereTheGroundIsBrighter) {
  const PlainCase cases[] = {
      {0x07, true, false}, {0x70, true, true},  {0x1f, true, false}, {0x30, true, true},
      {0x1e, true, false}, {0x71, true, true},  {0x0f, true, false}, {0x00, true, false},
      {0x78, true, true},  {0x87, true, false}, {0xf0, false, true}, {0x4f, true, false},
      {0x6e, true, false}, {0x2e, true, false}, {0x20, true, true},  {0x8f, false, false},
  };
  for (const PlainCase& c : cases) {
    EXPECT_EQ(Renderer::plainShowsReverse(Attribute{c.attribute}, c.blinking), c.reverse)
        << int(c.attribute) << " blinking " << c.blinking;
    Drawn d(true);
    d.screen.setBlinking(c.blinking);
    d.screen.setCursorVisible(false);
    d.renderer.frame(d.screen);
    d.screen.put(1, 1, Cell{'x', Attribute{c.attribute}});
    EXPECT_EQ(d.renderer.frame(d.screen), c.reverse ? "\x1b[7mx" : "x") << int(c.attribute);
  }
}

TEST(RendererTest, ControlGlyphsNeverReachTheTerminalRaw) {
  Drawn d;
  d.screen.moveTo(1, 1);
  d.screen.write(std::string("\x1b\x07\x0d\x0a\x7f", 5));
  std::string out = d.renderer.frame(d.screen);
  // Hidden cursor, the five glyphs, the cursor shown where the writing ended.
  ASSERT_EQ(out.rfind(kHide, 0), 0u);
  std::string cells = out.substr(6, out.size() - 12);
  EXPECT_EQ(cells.find_first_of(std::string("\x1b\x07\x0d\x0a\x7f", 5)), std::string::npos)
      << cells;
}

TEST(RendererTest, LastCellThenAnAbsoluteMove) {
  Drawn d;
  d.screen.moveTo(25, 80);
  d.screen.write("Z");
  d.screen.moveTo(25, 79);
  d.screen.write("Y");
  d.screen.moveTo(1, 1);
  // After column 80 the cursor position is taken as unknown, so the next move is absolute.
  EXPECT_EQ(d.renderer.frame(d.screen), std::string(kHide) + "\x1b[25;79HYZ\x1b[H" + kShow);
}

TEST(RendererTest, HiddenCursorStaysHidden) {
  Drawn d;
  d.screen.setCursorVisible(false);
  EXPECT_EQ(d.renderer.frame(d.screen), kHide);
  d.screen.moveTo(4, 4);
  d.screen.write("q");
  EXPECT_EQ(d.renderer.frame(d.screen), "\x1b[4;4Hq");
}

TEST(RendererTest, ForgetSendsEverythingAgain) {
  Drawn d;
  d.renderer.forget();
  std::string out = d.renderer.frame(d.screen);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(count(out, " "), 25u * 80u);
}

TEST(RendererTest, WhatAChildLeftStaysUntilTheProgramWritesThere) {
  Drawn d;
  d.screen.moveTo(10, 1);
  d.screen.write("menu");
  d.renderer.frame(d.screen);
  d.renderer.childWroteOver(d.screen);
  d.screen.setCursorVisible(false);
  EXPECT_EQ(d.renderer.frame(d.screen), kHide);  // no cell sent: the child's output stays
  d.screen.moveTo(10, 1);
  d.screen.write("me");  // the same values as before, written again
  EXPECT_EQ(d.renderer.frame(d.screen), "\x1b[10H\x1b[0;37;40mme");
}

// The program's screen scrolls after a child wrote over the terminal: the terminal scrolls as
// well, so the child's output moves up with the rest instead of being painted over, and only
// the new bottom row is drawn.
TEST(RendererTest, AScrollMovesWhatAChildLeftUpWithIt) {
  Drawn d;
  d.renderer.frame(d.screen);
  d.renderer.childWroteOver(d.screen);
  d.screen.setCursorVisible(false);
  d.screen.moveTo(25, 1);
  d.screen.write("x");
  d.screen.lineEnd();
  d.screen.lineEnd();
  EXPECT_EQ(d.renderer.frame(d.screen),
            std::string(kHide) + "\x1b[0;37;40m\x1b[1;25r\x1b[25H\n\n\x1b[r" + "\x1b[23H" + "x" +
                "\n\b" + std::string(80, ' ') + "\x1b[25H" + std::string(80, ' '));
}

// A screen of 50 rows (a DOS program's 8x8 font): a new height clears the terminal and draws
// every cell of every row; scrolling then uses all 50.
TEST(RendererTest, ATallerScreenIsDrawnWholeAndScrollsAtItsLastRow) {
  Drawn d;
  d.screen.setRows(50);
  d.screen.moveTo(50, 1);
  d.screen.write("bottom");
  std::string out = d.renderer.frame(d.screen);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(count(out, " "), 50u * 80u - 6u);
  EXPECT_NE(out.find("\x1b[50Hbottom"), std::string::npos) << out;
  d.renderer.childWroteOver(d.screen);
  d.screen.setCursorVisible(false);
  d.screen.lineEnd();
  EXPECT_EQ(d.renderer.frame(d.screen), std::string(kHide) +
                                            "\x1b[0;37;40m\x1b[1;50r\x1b[50H\n\x1b[r\x1b[50H" +
                                            std::string(80, ' '));
  d.screen.setRows(25);
  out = d.renderer.frame(d.screen);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "back to 25 rows: cleared";
  EXPECT_EQ(count(out, " "), 25u * 80u);
}

}  // namespace
}  // namespace screen
