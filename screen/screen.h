// The 25x80 text screen as a program sees it: cells of a CP437 character and a PC text attribute
// (16 colours), a cursor, and DOS teletype rules (text past column 80 wraps, past the last row
// scrolls). A DOS program may make it taller (43 or 50 rows, as the VGA's smaller fonts did); the
// shell's stays at 25. It knows nothing of terminals; the renderer shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/attribute.h"

namespace screen {

struct Cell {
  uint8_t ch = ' ';
  Attribute attribute = kLightGreyOnBlack;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;  // the PC's text screen, and the shell's
  static constexpr int kCols = 80;
  static constexpr int kMaxRows = 50;  // the VGA's 8x8 font on 400 lines

  Screen();

  // The number of rows: kRows, or another from 1 to kMaxRows. Every cell is blanked and the
  // cursor goes to row 1, column 1, as a mode set of the video BIOS leaves them.
  int rows() const { return rows_; }
  void setRows(int rows);

  // Blanks all cells in the attribute in force; cursor to row 1, column 1.
  void clear();
  // Rows and columns count from 1; out-of-range values are clamped to the screen.
  void moveTo(int row, int col);
  // Writes one cell without moving the cursor, as a program writes video memory.
  void put(int row, int col, Cell cell);
  // Writes CP437 bytes at the cursor; every byte is a glyph (no control codes are interpreted).
  // Past column 80 the text goes on at column 1 of the next row; past the last row the screen
  // scrolls.
  void write(std::string_view text);
  // write(), then a line end: the cursor goes to column 1 of the next row (scrolling at the last).
  void writeLine(std::string_view text);
  void lineEnd();

  // The attribute of the cells written from now on, and of the blanks of clear() and scrolling.
  void setAttribute(Attribute attribute) { attribute_ = attribute; }
  Attribute attribute() const { return attribute_; }
  // True (the PC's default): bit 7 of an attribute blinks. False: it makes the background bright
  // instead, as a program may ask of the video BIOS.
  void setBlinking(bool blinking) { blinking_ = blinking; }
  bool blinking() const { return blinking_; }

  int row() const { return row_; }
  int col() const { return col_; }
  // True while the cursor waits on column 80 after filling it: the next byte goes to the row below.
  bool wrapPending() const { return pending_wrap_; }
  void setCursorVisible(bool visible) { cursor_visible_ = visible; }
  bool cursorVisible() const { return cursor_visible_; }

  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The 80 CP437 bytes of a row.
  std::string rowText(int row) const;

  // A count of cell writes so far, and the count at the last write of one cell (clear writes
  // every cell; a scroll moves each cell's count up with it and writes the new bottom row). The
  // renderer uses them to tell which cells the program wrote after a child program wrote over
  // the terminal, even where a write left a cell's value as it was.
  uint64_t writeCount() const { return writes_; }
  uint64_t lastWrite(int row, int col) const { return stamps_[row - 1][col - 1]; }
  // How many times the screen has scrolled up: the renderer scrolls the terminal as often, so
  // what a child program left there moves up with the rest, as on DOS.
  uint64_t scrollCount() const { return scrolls_; }

 private:
  void teletype(uint8_t ch);
  void scrollUp();

  void stampAll();

  std::array<std::array<Cell, kCols>, kMaxRows> cells_;
  std::array<std::array<uint64_t, kCols>, kMaxRows> stamps_{};
  int rows_ = kRows;
  uint64_t writes_ = 0;
  uint64_t scrolls_ = 0;
  Attribute attribute_ = kLightGreyOnBlack;
  bool blinking_ = true;
  int row_ = 1;
  int col_ = 1;
  // After a write fills column 80 the cursor waits there; the next byte wraps (as the PC's BIOS
  // teletype did), so writing exactly 80 characters on row 25 does not scroll.
  bool pending_wrap_ = false;
  bool cursor_visible_ = true;
};

}  // namespace screen
