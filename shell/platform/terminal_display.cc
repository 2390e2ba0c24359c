#include "platform/terminal_display.h"

#include <chrono>
#include <optional>
#include <sstream>

namespace tf {

std::vector<std::string> tooSmallMessage(int rows, int cols) {
  std::string text =
      "Tallyforge needs a terminal of at least 80 columns and 25 rows; this one has " +
      std::to_string(cols) + "x" + std::to_string(rows) +
      ". Make it larger to go on, or press Ctrl-C to end Tallyforge.";
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  while (words >> word) {
    if (word.size() > width) word.resize(width);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TerminalDisplay::TerminalDisplay(Terminal& terminal, Screen& screen, screen::Renderer& renderer)
    : terminal_(terminal), screen_(screen), renderer_(renderer) {}

bool TerminalDisplay::present() {
  int rows = 0;
  int cols = 0;
  if (terminal_.size(rows, cols) && (rows < Screen::kRows || cols < Screen::kCols)) {
    if (rows != message_rows_ || cols != message_cols_) showTooSmall(rows, cols);
    return false;
  }
  if (message_rows_ != 0) {
    message_rows_ = message_cols_ = 0;
    renderer_.forget();
  }
  std::string frame = renderer_.frame(screen_);
  if (!frame.empty()) terminal_.write(frame);
  return true;
}

void TerminalDisplay::showTooSmall(int rows, int cols) {
  std::string out = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  int row = 1;
  for (const auto& line : tooSmallMessage(rows, cols)) {
    if (row > rows) break;
    out += "\x1b[" + std::to_string(row++) + "H" + line;
  }
  terminal_.write(out);
  message_rows_ = rows;
  message_cols_ = cols;
  renderer_.forget();
}

void TerminalDisplay::setMouse(Mouse wanted) {
  if (wanted == mouse_) return;
  terminal_.write(wanted == Mouse::kOn ? screen::kMouseReportsOn : screen::kMouseReportsOff);
  mouse_ = wanted;
}

bool TerminalDisplay::wantMouse(bool wanted) {
  if (!mouse_allowed_) return false;
  setMouse(wanted ? Mouse::kOn : Mouse::kOff);
  return wanted;
}

void TerminalDisplay::noticeWakeUps() {
  if (!terminal_.takeWakeUps()) return;
  mouse_ = Mouse::kUnknown;  // a stop gave the terminal back, and its reports with it
  renderer_.forget();
  message_rows_ = message_cols_ = -1;  // a message on the screen is drawn again too
}

void TerminalDisplay::beforeChild() {
  if (mouse_allowed_) setMouse(Mouse::kOff);
  present();
  // The child writes where the program's cursor is, in plain attributes, wrapping at the edge
  // like any program on a terminal.
  terminal_.write("\x1b[0m\x1b[?7h\x1b[" + std::to_string(screen_.row()) + ";" +
                  std::to_string(screen_.col()) + "H\x1b[?25h");
  terminal_.enterChildMode();
}

void TerminalDisplay::afterChild() {
  terminal_.leaveChildMode();
  renderer_.childWroteOver(screen_);
  if (keyboard_ == nullptr || !terminal_answers_) return;
  terminal_.write(screen::kAskCursorPosition);
  // Every terminal of today answers at once; the limit is only for one that never does (it is
  // then not asked again), and long enough that a busy machine never passes it.
  constexpr std::chrono::seconds kAnswerLimit{2};
  if (std::optional<screen::CursorReport> at = keyboard_->awaitCursorReport(kAnswerLimit)) {
    screen_.moveTo(at->row, at->col);  // a terminal larger than the screen: its last row
  } else {
    terminal_answers_ = false;
  }
}

}  // namespace tf
