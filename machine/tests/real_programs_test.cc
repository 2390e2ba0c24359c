// Real DOS programs with a real C run-time (compiled by Debian's bcc): a hex dumper, a text
// filter, a calculator and a file copier behave as under DOSBox, their output redirected to a
// file. The expected texts were taken from DOSBox; where DOSBox is installed it is asked again.
#include <gtest/gtest.h>

#include <filesystem>

#include "doslib/cp437.h"
#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

struct RealCase {
  const char* name;
  const char* program;
  const char* tail;
  const char* stdin_file;  // the file given as standard input, or ""
  const char* output;      // standard output, CP437 shown as UTF-8
  int exit_code;
  const char* file_after;  // a file the program makes, and its size
  uintmax_t size_after;
};

constexpr const char* kText = "Hello there\r\nsecond line\r\n\x01 end";

const RealCase kCases[] = {
    {"HexDumper", "HEXDUMP.COM", " IN.TXT", "",
     "000000  48 65 6c 6c 6f 20 74 68 65 72 65 0d 0a 73 65 63  Hello there..sec\r\n"
     "000010  6f 6e 64 20 6c 69 6e 65 0d 0a 01 20 65 6e 64     ond line... end\r\n",
     0, "", 0},
    {"HexDumperMissingFile", "HEXDUMP.COM", " NONE.TXT", "", "cannot open NONE.TXT\r\n", 2, "", 0},
    {"TextFilter", "UPPER.COM", "", "IN.TXT", "HELLO THERE\r\nSECOND LINE\r\n\x01 END", 2, "", 0},
    {"Calculator", "RPN.COM", " 3 4 + 2 * 100000 70000 * 7 0 /", "", "division by zero\r\n", 3, "",
     0},
    {"CalculatorLongs", "RPN.COM", " 3 4 + 2 * 100000 70000 *", "", "14\r\n-1589934592\r\n", 0, "",
     0},
    {"FileCopier", "COPIER.COM", " IN.TXT COPY.TXT", "", "COPY.TXT is 31 bytes\r\n", 0, "COPY.TXT",
     31},
};

class RealPrograms : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealPrograms, BehaveAsUnderDosbox) {
  const RealCase& c = GetParam();
  if (!fs::exists(fixture(c.program))) GTEST_SKIP() << "bcc is not installed";
  tf::support::TempFolder folder;
  fs::copy_file(fixture(c.program), folder / c.program);
  folder.write("IN.TXT", kText);
  std::string input = *c.stdin_file ? folder.read(c.stdin_file) : "";
  DosRun r = runInMachine(folder / c.program, c.tail, folder, input);
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.exit_code, c.exit_code);
  if (*c.file_after) {
    EXPECT_EQ(fs::file_size(folder / c.file_after), c.size_after);
    EXPECT_FALSE(fs::exists(folder / "IN.TXT")) << "the copier deletes its original";
  }
}

// DOSBox's output of the same program (its bytes in CP437, shown as our console shows them).
std::string underDosbox(const RealCase& c, const tf::support::TempFolder& folder) {
  std::string line = std::string(c.program) + c.tail;
  if (*c.stdin_file) line += std::string(" < ") + c.stdin_file;
  std::string text;
  for (char ch : dosboxOutput(line, folder)) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 128) {
      text += ch;
    } else {
      dos::appendUtf8(text, dos::cp437ToUnicode(b));
    }
  }
  return text;
}

TEST_P(RealPrograms, DosboxAgrees) {
  const RealCase& c = GetParam();
  if (!fs::exists(fixture(c.program))) GTEST_SKIP() << "bcc is not installed";
  if (!tf::support::haveProgram("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  tf::support::TempFolder folder;
  fs::copy_file(fixture(c.program), folder / c.program);
  folder.write("IN.TXT", kText);
  EXPECT_EQ(underDosbox(c, folder), c.output);
}

INSTANTIATE_TEST_SUITE_P(Bcc, RealPrograms, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace machine::testing
