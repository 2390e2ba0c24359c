#include "golden.h"

#include "doslib/cp437.h"

namespace tf::testing {
namespace {

std::string videoRow(const Screen& screen, int row) {
  std::string marks;
  for (int col = 1; col <= Screen::kCols; ++col) {
    Attribute attribute = screen.at(row, col).attribute;
    // The shell draws in its two colour pairs only: any other attribute is a fault to show.
    marks += attribute == video::kNormal ? '.' : attribute == video::kReverse ? '#' : '?';
  }
  return marks;
}

}  // namespace

std::string rowGlyphs(const Screen& screen, int row) {
  return dos::cp437ToUtf8(screen.rowText(row));
}

std::string textAt(const Screen& screen, int row, int col, size_t length) {
  return screen.rowText(row).substr(col - 1, length);
}

bool videoIs(const Screen& screen, int row, int col, size_t length, Attribute video) {
  for (size_t i = 0; i < length; ++i) {
    if (screen.at(row, col + static_cast<int>(i)).attribute != video) return false;
  }
  return true;
}

bool isBlank(const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (screen.rowText(row) != std::string(Screen::kCols, ' ')) return false;
  }
  return true;
}

std::string screenPicture(const Screen& screen) {
  std::string picture;
  for (int row = 1; row <= Screen::kRows; ++row) picture += "|" + rowGlyphs(screen, row) + "|\n";
  picture += std::string(kGoldenSeparator) + "\n";
  for (int row = 1; row <= Screen::kRows; ++row) picture += videoRow(screen, row) + "\n";
  return picture;
}

::testing::AssertionResult matchesGolden(const Screen& screen, std::string_view name) {
  return matchesGoldenPicture(screenPicture(screen), name, true);
}

}  // namespace tf::testing
