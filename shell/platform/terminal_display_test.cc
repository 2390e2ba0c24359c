#include "platform/terminal_display.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(TooSmallMessageTest, SaysWhatIsNeededAndWhatThereIs) {
  EXPECT_EQ(joined(tooSmallMessage(20, 60)),
            "Tallyforge needs a terminal of at least 80 columns and 25 rows; this one has 60x20. "
            "Make it larger to go on, or press Ctrl-C to end Tallyforge.");
}

TEST(TooSmallMessageTest, FitsTheWidth) {
  for (int cols : {79, 40, 12, 5}) {
    auto lines = tooSmallMessage(24, cols);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(cols)) << cols;
  }
  EXPECT_EQ(tooSmallMessage(24, 40).front(), "Tallyforge needs a terminal of at least");
}

}  // namespace
}  // namespace tf
