#include "screen/screen.h"

#include <algorithm>

namespace screen {

Screen::Screen() { clear(); }

void Screen::clear() {
  for (auto& line : cells_) line.fill(Cell{' ', attribute_});
  stampAll();
  row_ = 1;
  col_ = 1;
  pending_wrap_ = false;
}

void Screen::setRows(int rows) {
  rows_ = std::clamp(rows, 1, kMaxRows);
  clear();
}

void Screen::moveTo(int row, int col) {
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, kCols);
  pending_wrap_ = false;
}

void Screen::write(std::string_view text) {
  for (char c : text) teletype(static_cast<uint8_t>(c));
}

void Screen::writeLine(std::string_view text) {
  write(text);
  lineEnd();
}

void Screen::lineEnd() {
  pending_wrap_ = false;
  col_ = 1;
  if (row_ == rows_) {
    scrollUp();
  } else {
    ++row_;
  }
}

void Screen::put(int row, int col, Cell cell) {
  if (row < 1 || row > rows_ || col < 1 || col > kCols) return;
  cells_[row - 1][col - 1] = cell;
  stamps_[row - 1][col - 1] = ++writes_;
}

std::string Screen::rowText(int row) const {
  std::string text(kCols, ' ');
  for (int c = 0; c < kCols; ++c) text[c] = static_cast<char>(cells_[row - 1][c].ch);
  return text;
}

void Screen::teletype(uint8_t ch) {
  if (pending_wrap_) lineEnd();
  cells_[row_ - 1][col_ - 1] = Cell{ch, attribute_};
  stamps_[row_ - 1][col_ - 1] = ++writes_;
  if (col_ == kCols) {
    pending_wrap_ = true;
  } else {
    ++col_;
  }
}

void Screen::scrollUp() {
  std::move(cells_.begin() + 1, cells_.begin() + rows_, cells_.begin());
  cells_[rows_ - 1].fill(Cell{' ', attribute_});
  std::move(stamps_.begin() + 1, stamps_.begin() + rows_, stamps_.begin());
  stamps_[rows_ - 1].fill(++writes_);
  ++scrolls_;
}

void Screen::stampAll() {
  ++writes_;
  for (auto& line : stamps_) line.fill(writes_);
}

}  // namespace screen
