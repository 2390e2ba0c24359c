// Genuine programs started by COMMAND.COM: found in its search order, run in the machine, their
// output redirected like any program's and their exit code as ERRORLEVEL.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

tf::support::ProcessResult runCommandLine(const tf::support::TempFolder& folder,
                                          const std::string& line) {
  tf::support::ProcessOptions options;
  options.cwd = folder.path();
  options.clean_env = true;
  options.env["TALLYFORGE_DRIVES"] = "C=" + folder.path();
  return tf::support::runProcess({tf::support::dosProgramsFolder() + "/COMMAND.COM", "/C", line},
                                 options);
}

TEST(CommandCom, RunsGenuineProgramsWithRedirectionAndErrorlevel) {
  tf::support::TempFolder folder;
  fs::copy_file(fixture("HELLO.COM"), folder / "HELLO.COM");
  // Copied from a DOS disk by host tools: no run permission, which a DOS program needs not.
  fs::copy_file(fixture("EXEHELLO.EXE"), folder / "BIN/EXEHELLO.EXE",
                (fs::create_directories(folder / "BIN"), fs::copy_options::none));
  fs::permissions(folder / "BIN/EXEHELLO.EXE", fs::perms::owner_read | fs::perms::owner_write);
  folder.write("T.BAT",
               "@ECHO OFF\r\nPATH C:\\BIN\r\nhello\r\nEXEHELLO x y > OUT.TXT\r\n"
               "IF ERRORLEVEL 7 ECHO level 7\r\nIF ERRORLEVEL 8 ECHO level 8\r\n");
  tf::support::ProcessResult r = runCommandLine(folder, "T");
  EXPECT_EQ(r.output, "Hello from DOS\r\nlevel 7\r\n");
  // The blank before the redirection stays in the tail, as DOS left it.
  EXPECT_EQ(folder.read("OUT.TXT"), "MZ program, tail [ x y ]\r\n");
}

// A genuine program that starts one of our DOS programs hands it the tail as typed, quotes and
// all, as COMMAND.COM does: FIND tells its quoted text from a bare word, as DOS's FIND did.
TEST(OurProgramsFromAGenuineOne, GetTheirTailAsTyped) {
  struct TailCase {
    const char* tail;
    const char* output;
    const char* errors;
    int exit_code;
  };
  const TailCase cases[] = {
      {" \"a b\" IN.TXT", "\r\n---------- IN.TXT\r\nsay a b here\r\n", "", 0},
      {" a IN.TXT", "", "FIND: Parameter format not correct\r\n", 2},
  };
  for (const TailCase& c : cases) {
    tf::support::TempFolder folder;
    fs::copy_file(fixture("RUN.COM"), folder / "RUN.COM");
    folder.write("IN.TXT", "say a b here\r\nab\r\n");
    DosRun r = runInMachine(folder / "RUN.COM", std::string(" Z:\\FIND.EXE") + c.tail, folder);
    EXPECT_EQ(r.output, c.output) << c.tail;
    EXPECT_EQ(r.errors, c.errors) << c.tail;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.tail;
  }
}

}  // namespace
}  // namespace machine::testing
