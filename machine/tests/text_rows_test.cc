// Text screens of more rows: what the BIOS data area and INT 10h 1130h tell a program after each
// way of asking for them, its output redirected (nothing shown, nothing refused). DOSBox gives
// the same rows and font heights; the page size is the VGA BIOS's (2 KiB steps), where DOSBox
// leaves the 25-row page of 1000h.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

struct RowsCase {
  const char* rows;
  const char* answer;  // before the page size
  const char* page;
};

const RowsCase kCases[] = {
    {"25", "rows 0019 font 0010 answer 0019", " page 1000"},
    {"28", "rows 001C font 000E answer 001C", " page 1800"},
    {"43", "rows 002B font 0008 answer 002B", " page 2000"},
    {"50", "rows 0032 font 0008 answer 0032", " page 2000"},
};

class TextRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TextRows, BiosDataAreaAndFontInformation) {
  tf::support::TempFolder folder;
  DosRun r = runInMachine(fixture("ROWS.COM"), std::string(" ") + GetParam().rows + "Q", folder);
  EXPECT_EQ(r.output, std::string(GetParam().answer) + GetParam().page);
  EXPECT_EQ(r.exit_code, 0) << r.errors;
}

TEST_P(TextRows, DosboxAgrees) {
  if (!tf::support::haveProgram("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  tf::support::TempFolder folder;
  fs::copy_file(fixture("ROWS.COM"), folder / "ROWS.COM");
  std::string out = dosboxOutput(std::string("ROWS ") + GetParam().rows + "Q", folder);
  EXPECT_EQ(out.substr(0, out.find(" page")), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextRows, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string("Rows") + test.param.rows; });

}  // namespace
}  // namespace machine::testing
