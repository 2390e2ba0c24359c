#include "platform/line_editor.h"

#include <algorithm>

namespace tf {
namespace {

// The line as it stands on the screen: where it starts, its text and the insertion point.
// Positions are offsets from the start cell, laid out 80 to a row as the teletype writes them.
class LineEdit {
 public:
  LineEdit(Screen& screen, size_t max_length)
      : screen_(startOnFreeCell(screen)),
        start_row_(screen.row()),
        start_col_(screen.col()),
        max_length_(std::min(max_length, roomOnScreen())) {}

  void insert(uint8_t ch) {
    if (text_.size() >= max_length_) return;  // refused, as DOS did when its buffer was full
    text_.insert(text_.begin() + cursor_, static_cast<char>(ch));
    redrawFrom(cursor_, 0);
    ++cursor_;
    placeCursor();
  }

  void backspace() {
    if (cursor_ == 0) return;
    --cursor_;
    erase();
  }

  void erase() {
    if (cursor_ >= text_.size()) return;
    text_.erase(cursor_, 1);
    redrawFrom(cursor_, 1);
    placeCursor();
  }

  void moveTo(size_t position) {
    cursor_ = std::min(position, text_.size());
    placeCursor();
  }
  void left() { moveTo(cursor_ == 0 ? 0 : cursor_ - 1); }
  void right() { moveTo(cursor_ + 1); }
  void home() { moveTo(0); }
  void end() { moveTo(text_.size()); }

  // Enter: the cursor goes to column 1 of the row below the last row the line covers.
  std::string finish() {
    size_t last = text_.empty() ? 0 : text_.size() - 1;
    auto [row, col] = cellOf(last);
    (void)col;
    screen_.moveTo(row, 1);
    screen_.lineEnd();
    return text_;
  }

 private:
  // A prompt that ends on column 80 leaves the cursor waiting there with the wrap pending; the
  // line starts on the row below, as the next character written would, not over the prompt's
  // last character.
  static Screen& startOnFreeCell(Screen& screen) {
    if (screen.wrapPending()) screen.lineEnd();
    return screen;
  }

  // The offset of the start cell within its row, so that offset / 80 counts rows.
  size_t base() const { return static_cast<size_t>(start_col_ - 1); }

  // At most the whole screen, less one cell for the cursor after the last character.
  size_t roomOnScreen() const { return Screen::kRows * Screen::kCols - base() - 1; }

  std::pair<int, int> cellOf(size_t position) const {
    size_t offset = base() + position;
    return {start_row_ + static_cast<int>(offset / Screen::kCols),
            1 + static_cast<int>(offset % Screen::kCols)};
  }

  // Scrolls the screen up until the cell after the last character is on it; the start of the
  // line moves up with the text.
  void keepEndOnScreen() {
    while (cellOf(text_.size()).first > Screen::kRows) {
      screen_.moveTo(Screen::kRows, 1);
      screen_.lineEnd();
      --start_row_;
    }
  }

  // Rewrites the text from `position` to its end, then `blanks` blanks where characters were.
  void redrawFrom(size_t position, size_t blanks) {
    keepEndOnScreen();
    auto [row, col] = cellOf(position);
    screen_.moveTo(row, col);
    screen_.write(std::string_view(text_).substr(position));
    screen_.write(std::string(blanks, ' '));
  }

  void placeCursor() {
    keepEndOnScreen();
    auto [row, col] = cellOf(cursor_);
    screen_.moveTo(row, col);
  }

  Screen& screen_;
  int start_row_;
  int start_col_;
  size_t max_length_;
  std::string text_;
  size_t cursor_ = 0;
};

// Terminals send DEL (127) for the Backspace key; the keyboard layer may pass it on as it is.
constexpr uint8_t kDelCharacter = 127;

struct ExtendedEdit {
  uint8_t scan_code;
  void (LineEdit::*edit)();
};

// Other extended keys mean nothing in a line and are ignored.
constexpr ExtendedEdit kExtendedEdits[] = {
    {scan::kLeft, &LineEdit::left}, {scan::kRight, &LineEdit::right},
    {scan::kHome, &LineEdit::home}, {scan::kEnd, &LineEdit::end},
    {scan::kDel, &LineEdit::erase},
};

void editWith(LineEdit& line, uint8_t scan_code) {
  for (const ExtendedEdit& entry : kExtendedEdits) {
    if (entry.scan_code == scan_code) (line.*entry.edit)();
  }
}

}  // namespace

std::string readLine(Screen& screen, Keyboard& keyboard, size_t max_length) {
  LineEdit line(screen, max_length);
  screen.setCursorVisible(true);
  for (;;) {
    Key key = keyboard.waitKey();
    if (key.extended) {
      editWith(line, key.code);
    } else if (key.code == ascii::kEnter) {
      return line.finish();
    } else if (key.code == ascii::kBackspace || key.code == kDelCharacter) {
      line.backspace();
    } else if (key.code != ascii::kEsc && key.code != 0) {
      // ESC is ignored: clearing the line on it surprised more than it helped. A stray zero
      // byte is no character.
      line.insert(key.code);
    }
  }
}

}  // namespace tf
