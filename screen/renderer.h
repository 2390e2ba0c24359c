// Draws the screen model on a terminal: its 80x25 area (or as many rows as the model has) at the
// top-left of the alternate screen,
// CP437 shown as the matching Unicode characters, each attribute as SGR colours (the eight
// colours and their bright forms; blink as blink, or as a bright background when the screen has
// blinking off). It remembers what the terminal shows (cells, cursor, attributes) and sends only
// the changed cells with the cheapest cursor moves.
//
// The terminal is expected in raw mode with output post-processing off (a line
// feed only moves down) and autowrap off, so that column 80 of row 25 is drawn without scrolling.
#pragma once

#include <array>
#include <string>

#include "screen/screen.h"

namespace screen {

class Renderer {
 public:
  // `plain`: no colours (for NO_COLOR): every attribute is normal video (SGR 0), or reverse video
  // (SGR 7) where its background is brighter than its foreground, as black on light grey is.
  explicit Renderer(bool plain);

  // True when plain video shows `attribute` reversed, with bit 7 read as the screen's blink
  // setting says.
  static bool plainShowsReverse(Attribute attribute, bool blinking);

  // The bytes that bring the terminal from what it shows to `screen`, cursor hidden while
  // drawing; empty when nothing changed. The renderer then believes the terminal shows `screen`.
  std::string frame(const Screen& screen);

  // The terminal may show anything now (a child wrote on it, it was resized): the next frame
  // clears it and sends every cell.
  void forget();

  // A child program wrote over the terminal: what it left stays, as on DOS, and each cell is sent
  // again once the program writes it (even with the value it had), never before. Cursor and
  // attributes are taken as unknown.
  void childWroteOver(const Screen& screen);

 private:
  struct Cursor {
    int row = 0;  // 0: unknown
    int col = 0;
  };

  void drawCell(std::string& out, int row, int col, const Cell& cell);
  void moveCursor(std::string& out, int row, int col);
  // How a cell's attribute looks in this mode: two cells of one rendition look the same.
  uint16_t rendition(Attribute attribute) const;
  void setRendition(std::string& out, Attribute attribute);
  void fullClear(std::string& out);
  // Scrolls the terminal's rows up by `rows` as the screen model did, and what it is believed
  // to show with them; the new bottom rows are drawn afresh.
  void scrollTerminal(std::string& out, int rows);
  // Cost of reaching `col` on the cursor's row by rewriting the cells between: -1 when that is
  // not possible (cells in another rendition, or not yet known).
  int rewriteCost(int col) const;

  bool plain_;
  bool known_ = false;  // false: nothing is known of the terminal
  bool needsDrawing(const Screen& screen, int row, int col, bool everything);

  int rows_ = Screen::kRows;  // the height of the screen the terminal shows
  std::array<std::array<Cell, Screen::kCols>, Screen::kMaxRows> shown_{};
  // Cells that show what a child left, until the program writes them after `stale_since_`.
  std::array<std::array<bool, Screen::kCols>, Screen::kMaxRows> stale_{};
  std::array<bool, Screen::kMaxRows> row_unknown_{};  // scrolled in: drawn in full
  uint64_t scrolls_seen_ = 0;
  uint64_t stale_since_ = 0;
  Cursor cursor_;
  bool rendition_known_ = false;
  uint16_t rendition_ = 0;  // the rendition in force on the terminal
  bool blink_in_force_ = false;
  bool blinking_ = true;  // the screen's blink setting the shown cells were drawn with
  bool cursor_shown_ = true;
  bool cursor_shown_known_ = false;
};

}  // namespace screen
