// The video adapter: a colour text screen of 25x80 in video memory at B800 (mode 7's B000 for a
// monochrome program), or of 28, 43 or 50 rows where the program loads a smaller font and the
// terminal is that tall, the BIOS's text services over it, and the terminal that shows it. A
// program that only prints through DOS writes to its standard output; once it draws the screen
// itself (video memory, or the BIOS's cursor, scroll and character services) the terminal shows
// the screen model, redrawn with only what changed.
#pragma once

#include <cstdint>
#include <string>

#include "machine/console.h"
#include "machine/memory.h"
#include "machine/registers.h"
#include "screen/renderer.h"
#include "screen/screen.h"

namespace machine {

class Video {
 public:
  Video(Memory& memory, Console& console);

  // INT 10h. False for a graphics mode, or for more rows than the terminal has (the program cannot
  // go on); refusedMode() or refusedRows() names what it asked for.
  bool interrupt(Registers& regs);
  // A character written to the screen as DOS's console output does (BIOS teletype rules).
  void teletype(uint8_t c);
  // True once the program draws the screen itself and the terminal shows it.
  bool active() const { return active_; }
  // The program wrote video memory (the processor saw a write there): the screen is its own.
  void touched() {
    dirty_ = true;
    activate();
  }
  // Sends what changed since the last frame, when the screen is shown.
  void refresh();
  // A host program ran on the terminal: what it left stays until the program draws again.
  void afterChild();
  // Leaves the terminal as the program left its screen.
  void finish();

  int refusedMode() const { return refused_mode_; }
  // The rows a refused text mode wanted (0: none refused), and the rows the terminal had.
  int refusedRows() const { return refused_rows_; }
  int terminalRows() const { return terminal_rows_; }
  uint64_t bytesSent() const { return bytes_sent_; }
  uint64_t cellsChanged() const { return cells_changed_; }
  uint64_t frames() const { return frames_; }

 private:
  void activate();
  uint16_t textSegment() const;
  uint32_t cellAddress(int page, int row, int col) const;
  void cursor(int page, int& row, int& col) const;
  void setCursor(int page, int row, int col);
  void scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom, int right);
  void writeCells(int page, uint8_t ch, uint8_t attribute, int count, bool with_attribute);
  void setMode(uint8_t mode);
  bool graphicsMode(uint8_t mode) const;
  // INT 10h 11h: fonts. Those that set the character height set the rows with it.
  bool font(Registers& regs);
  bool setCharacterHeight(int height);
  void setRows(int rows, int height);

  Memory& memory_;
  Console& console_;
  screen::Screen model_;
  screen::Renderer renderer_;
  bool active_ = false;
  bool dirty_ = false;
  int refused_mode_ = -1;
  int refused_rows_ = 0, terminal_rows_ = 0;
  int rows_ = screen::Screen::kRows;
  int scan_lines_ = 400;  // chosen with INT 10h 12h (BL 30h) for the next mode set
  uint64_t bytes_sent_ = 0, cells_changed_ = 0, frames_ = 0;
};

}  // namespace machine
