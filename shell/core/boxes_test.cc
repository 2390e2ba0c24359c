#include "core/boxes.h"

#include <gtest/gtest.h>

namespace tf::boxes {
namespace {

// The pieces spelled out once more in the Unicode the screens show them as, so that a wrong
// CP437 code in the tables above stands out.
std::string shown(const std::string& cp437) {
  std::string out;
  for (char c : cp437) {
    switch (static_cast<unsigned char>(c)) {
      case 0xC4:
        out += "─";
        break;
      case 0xB3:
        out += "│";
        break;
      case 0xDA:
        out += "┌";
        break;
      case 0xBF:
        out += "┐";
        break;
      case 0xC0:
        out += "└";
        break;
      case 0xD9:
        out += "┘";
        break;
      case 0xCD:
        out += "═";
        break;
      case 0xBA:
        out += "║";
        break;
      case 0xC9:
        out += "╔";
        break;
      case 0xBB:
        out += "╗";
        break;
      case 0xC8:
        out += "╚";
        break;
      case 0xBC:
        out += "╝";
        break;
      case 0xB0:
        out += "░";
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct RowCase {
  std::string row;
  const char* expected;
};

TEST(BoxesTest, EdgesAndSides) {
  const RowCase cases[] = {
      {topEdge(kSingle, 3), "┌───┐"},
      {bottomEdge(kDouble, 2), "╚══╝"},
      {topEdge(kDouble, 0), "╔╗"},
      {sideRow(kSingle, 4), "│    │"},
      {sideRow(kSingle, 6, "1. Ab"), "│1. Ab │"},
      {sideRow(kSingle, 3, "too long"), "│too│"},
      {sideRow(kDouble, 3, "", kLightShade), "║░░░║"},
      // Centred: the spare lines split with the odd one after the title.
      {topEdgeWithTitle(kSingle, 8, "abc"), "┌──abc───┐"},
      {topEdgeWithTitle(kSingle, 4, ""), "┌────┐"},
      {topEdgeWithTitle(kSingle, 4, "123456"), "┌1234┐"},
      // Open above inner columns 2 to 5: under a title of four letters there.
      {topEdgeOpenAbove(kSingle, 9, 2, 4), "┌──┘  └───┐"},
      {topEdgeOpenAbove(kSingle, 5, 0, 2), "┌┘└───┐"},
      {topEdgeOpenAbove(kSingle, 5, 3, 3), "┌─────┐"},  // an opening past the edge: none
  };
  for (const RowCase& c : cases) EXPECT_EQ(shown(c.row), c.expected);
}

}  // namespace
}  // namespace tf::boxes
