// What the renderer sends, played on a terminal emulator, shows exactly the screen model: frame
// after frame of random writes, with the terminal set up as the program sets it up.
#include <gtest/gtest.h>

#include <random>

#include "doslib/cp437.h"
#include "screen/renderer.h"
#include "screen/screen.h"
#include "virtual_terminal.h"

namespace tf::e2e {
namespace {

std::string utf8Of(uint8_t cp437) {
  char32_t c = dos::cp437ToUnicode(cp437);
  if (c < 0x20 || (c >= 0x7f && c < 0xa0)) c = ' ';
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

using screen::Attribute;
using screen::Cell;
using screen::Renderer;
using screen::Screen;

// The terminal's colour index (ECMA-48: bit 0 red, 1 green, 2 blue, 8 and up the bright half) that
// shows a PC colour (bit 0 blue, 1 green, 2 red, 3 bright).
int terminalIndex(int pc_colour) {
  int red = (pc_colour >> 2) & 1, green = (pc_colour >> 1) & 1, blue = pc_colour & 1;
  return red | green << 1 | blue << 2 | (pc_colour & 8);
}

// Whether the cell looks on the terminal as its attribute asks: in colour its two colours (bit 7
// a bright ground or blink, as the screen says), in plain video no colour and only reverse.
bool looksRight(const VirtualTerminal& term, int r, int c, Attribute a, bool plain, bool blinking) {
  VirtualTerminal::Look look = term.look(r, c);
  if (plain) {
    return look.foreground < 0 && look.background < 0 && !look.blink &&
           look.reverse == Renderer::plainShowsReverse(a, blinking);
  }
  int ground = static_cast<int>(a.background()) | (a.blink() && !blinking ? 8 : 0);
  return !look.reverse && look.foreground == terminalIndex(static_cast<int>(a.foreground())) &&
         look.background == terminalIndex(ground) && look.blink == (a.blink() && blinking);
}

// The first cell where the terminal and the model differ, or "".
std::string firstDifference(const VirtualTerminal& term, const Screen& screen, bool plain) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (term.text(r, c, 1) != utf8Of(cell.ch) ||
          !looksRight(term, r, c, cell.attribute, plain, screen.blinking())) {
        return "row " + std::to_string(r) + " col " + std::to_string(c) + " attribute " +
               std::to_string(cell.attribute.value);
      }
    }
  }
  if (screen.cursorVisible() &&
      (term.cursorRow() != screen.row() || term.cursorCol() != screen.col())) {
    return "cursor";
  }
  return "";
}

// Writes as the shell does (its two colour pairs, the teletype) or as a program drawing video
// memory (any attribute, cells put one by one, blinking turned off and on).
void randomEdit(std::mt19937& rng, Screen& screen, bool shell_colours) {
  std::uniform_int_distribution<int> row(1, 25), col(1, 80), len(1, 12), byte(0, 255), kind(0, 9);
  int k = kind(rng);
  if (k == 0) {
    Attribute next = shell_colours ? (screen.attribute() == screen::kLightGreyOnBlack
                                          ? screen::kBlackOnLightGrey
                                          : screen::kLightGreyOnBlack)
                                   : Attribute{static_cast<uint8_t>(byte(rng))};
    screen.setAttribute(next);
  }
  if (k == 1) screen.setCursorVisible(!screen.cursorVisible());
  if (k == 2 && byte(rng) < 8) screen.clear();
  if (k == 5 && !shell_colours) {
    for (int i = len(rng); i > 0; --i) {
      screen.put(row(rng), col(rng),
                 Cell{static_cast<uint8_t>(byte(rng)), Attribute{static_cast<uint8_t>(byte(rng))}});
    }
    return;
  }
  if (k == 6 && !shell_colours && byte(rng) < 32) screen.setBlinking(!screen.blinking());
  screen.moveTo(row(rng), col(rng));
  std::string text;
  for (int i = len(rng); i > 0; --i) text += static_cast<char>(k == 3 ? byte(rng) : 'a' + i);
  if (k == 4) {
    screen.writeLine(text);  // may scroll
  } else {
    screen.write(text);
  }
}

TEST(RendererRoundTripTest, TerminalShowsTheModelAfterEveryFrame) {
  for (bool shell_colours : {true, false}) {
    for (bool plain : {false, true}) {
      std::mt19937 rng((plain ? 7 : 11) + (shell_colours ? 0 : 100));
      VirtualTerminal term(30, 100);     // larger than the screen: only the top-left is drawn
      term.feed("\x1b[?1049h\x1b[?7l");  // as the terminal is taken over
      Screen screen;
      Renderer renderer(plain);
      for (int frame = 0; frame < 300; ++frame) {
        int edits = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int i = 0; i < edits; ++i) randomEdit(rng, screen, shell_colours);
        if (frame % 97 == 96) renderer.forget();
        term.feed(renderer.frame(screen));
        ASSERT_EQ(firstDifference(term, screen, plain), "")
            << "frame " << frame << " plain " << plain << " shell colours " << shell_colours;
      }
      EXPECT_EQ(term.text(26, 1, 100), std::string(100, ' '));
    }
  }
}

}  // namespace
}  // namespace tf::e2e
