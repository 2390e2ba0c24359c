// A terminal rebuilt by libvterm from the bytes a program writes: what a user would see. It
// behaves as xterm (TERM=xterm), with xterm's mode 47 added to what libvterm knows.
// Rows and columns count from 1, as in the program.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace tf::e2e {

class VirtualTerminal {
 public:
  // `alternate_screen` false: a terminal that has none, as the Linux console.
  VirtualTerminal(int rows, int cols, bool alternate_screen = true);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  // What the terminal answered to the program's queries (a cursor position report) since the
  // last call: the bytes to send back as input.
  std::string takeReplies();
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // The UTF-8 text of `length` cells from (row, col); empty cells read as blanks.
  std::string text(int row, int col, int length) const;
  std::string rowText(int row) const { return text(row, 1, cols_); }
  // Every row, one a line: for failure messages.
  std::string dump() const;
  // True where the cell shows reverse video: dark text on a light ground, by colours or SGR 7.
  bool reversed(int row, int col) const;
  // True when the cell has the terminal's default attributes (no colours, no reverse, no bold).
  bool plainAttributes(int row, int col) const;
  // The SGR state of a cell: the colours as indexes into the terminal's 16 (-1 for the default
  // colour or one given as RGB), blink and reverse.
  struct Look {
    int foreground = -1;
    int background = -1;
    bool blink = false;
    bool reverse = false;
  };
  Look look(int row, int col) const;

  bool altScreen() const { return alt_screen_; }
  bool cursorVisible() const { return cursor_visible_; }
  // The program has asked for mouse reports (xterm's modes 1000 to 1003).
  bool mouseReports() const { return mouse_reports_; }
  int cursorRow() const;
  int cursorCol() const;

  // Properties the program sets through the terminal (libvterm's callback).
  void setProperty(int prop, bool value);
  // What libvterm writes back to the program (its output callback).
  void addReply(std::string_view bytes) { replies_ += bytes; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool alt_screen_ = false;
  std::string carry_;  // the start of a sequence that feed() handles itself
  std::string replies_;
  bool cursor_visible_ = true;
  bool mouse_reports_ = false;
};

}  // namespace tf::e2e
