// Screen pictures for tests: the 25x80 screen model as text (the form golden_file.h describes),
// and golden files to compare with.
//
//   EXPECT_TRUE(matchesGolden(shell.screen, "main_menu_exit"));
//
// compares with shell/testing/golden/main_menu_exit.txt (found through TF_SOURCE_DIR) and, on a
// mismatch, names every differing row with both versions and a caret under each differing
// column. Run the tests with TF_UPDATE_GOLDEN=1 to write the files from the screens instead
// (then read the new files before committing them).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "golden_file.h"
#include "platform/screen.h"

namespace tf::testing {

// One row as UTF-8 glyphs, all 80 columns.
std::string rowGlyphs(const Screen& screen, int row);
// `length` cells from (row, col) as CP437 bytes, the way the program wrote them.
std::string textAt(const Screen& screen, int row, int col, size_t length);
// True when all `length` cells from (row, col) are in `video`.
bool videoIs(const Screen& screen, int row, int col, size_t length, Attribute video);
// True when every cell of the screen is a blank.
bool isBlank(const Screen& screen);

// The two-part picture described above.
std::string screenPicture(const Screen& screen);

::testing::AssertionResult matchesGolden(const Screen& screen, std::string_view name);

}  // namespace tf::testing
