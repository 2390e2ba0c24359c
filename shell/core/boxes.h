// The frames and boxes of the screens, in CP437 line characters: every edge and side row a
// screen draws comes from here, so the pieces are named once and the geometry is tested once.
// Each function returns the text of one row, to be written where the caller's screen puts it.
#pragma once

#include <string>
#include <string_view>

namespace tf::boxes {

// The six pieces of one kind of line.
struct Lines {
  char horizontal;
  char vertical;
  char top_left;
  char top_right;
  char bottom_left;
  char bottom_right;
};

inline constexpr Lines kSingle{'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9'};  // ─ │ ┌ ┐ └ ┘
inline constexpr Lines kDouble{'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC'};  // ═ ║ ╔ ╗ ╚ ╝
inline constexpr char kLightShade = '\xB0';                                      // ░

// The edges of a box `inner` columns wide between its two corners: inner + 2 characters.
std::string topEdge(const Lines& lines, int inner);
std::string bottomEdge(const Lines& lines, int inner);

// A top edge with `title` in its middle: (inner - title) / 2 lines before it and the rest after
// (one more after when the difference is odd). A title longer than `inner` is cut.
std::string topEdgeWithTitle(const Lines& lines, int inner, std::string_view title);

// A top edge that opens upwards over `width` columns from inner column `from` (0 being the first
// column after the left corner): a bottom-right corner, blanks, a bottom-left corner, so that the
// box hangs under whatever stands above the opening (a pull-down box under its menu title).
std::string topEdgeOpenAbove(const Lines& lines, int inner, int from, int width);

// A side row: the vertical line, `inside` padded with `fill` (or cut) to `inner` columns, the
// vertical line.
std::string sideRow(const Lines& lines, int inner, std::string_view inside = "", char fill = ' ');

}  // namespace tf::boxes
