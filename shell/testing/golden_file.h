// Golden files of screens: a picture of the 25x80 screen as text, compared with the file that
// holds it. The unit tests make the pictures from the screen model (golden.h), the end-to-end
// tests from what a real terminal shows, and both compare them with the same files.
//
// A picture has two parts. First the characters: 25 lines, each the 80 cells of a row as UTF-8
// glyphs (CP437 as the PC shows it) between two '|' so that trailing blanks stay visible. Then a
// separator line and the colours: 25 lines of 80 marks, '.' for normal video, '#' for reverse
// ('?' for any other attribute, which the shell never draws).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tf::testing {

inline constexpr std::string_view kGoldenSeparator = "--- video: '.' normal, '#' reverse ---";

// The path of golden file `name` (without ".txt"), found through TF_SOURCE_DIR.
std::string goldenPath(std::string_view name);

// Compares `picture` with the golden file `name` and, on a mismatch, names every differing row
// with both versions and a caret under each differing column. With `may_update` and
// TF_UPDATE_GOLDEN=1 in the environment the file is written from the picture instead (only the
// unit tests do that: the end-to-end tests check what they show against the same files).
::testing::AssertionResult matchesGoldenPicture(const std::string& picture, std::string_view name,
                                                bool may_update);

}  // namespace tf::testing
