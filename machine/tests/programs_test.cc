// The fixture programs in the machine: what each prints, leaves behind and ends with.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

// "EXEHELLO.EXE" as a test name: EXEHELLO_EXE.
std::string testName(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

struct ProgramCase {
  const char* program;
  const char* tail;
  const char* output;
  int exit_code;
};

class Programs : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, PrintAndExitAsExpected) {
  const ProgramCase& c = GetParam();
  tf::support::TempFolder folder;
  DosRun r = runInMachine(fixture(c.program), c.tail, folder);
  EXPECT_EQ(r.output, c.output) << c.program;
  EXPECT_EQ(r.exit_code, c.exit_code) << c.program << ": " << r.errors;
}

INSTANTIATE_TEST_SUITE_P(Loading, Programs,
                         ::testing::Values(ProgramCase{"HELLO.COM", "", "Hello from DOS\r\n", 0},
                                           ProgramCase{"EXEHELLO.EXE", " one  two",
                                                       "MZ program, tail [ one  two]\r\n", 7}),
                         [](const ::testing::TestParamInfo<ProgramCase>& test) {
                           return testName(test.param.program);
                         });

}  // namespace
}  // namespace machine::testing
