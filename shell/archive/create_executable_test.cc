#include "archive/create_executable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive_test_script.h"
#include "core/profiles.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::keysBefore;
using testing::matchesGolden;
using testing::play;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;
using testing::videoIs;

using Lines = std::vector<std::string>;

struct ExecutableCase {
  const char* what;
  const char* method;  // "" the start-up profile
  std::vector<std::string> script;
  Lines lines;
};

TEST(CreateExecutable, CommandLinesOfEveryMethodAndChoice) {
  const ExecutableCase cases[] = {
      {"start-up zip", "", {">c:\\arc", "x", ">backup", "y", "x"}, {"ZIP2EXE BACKUP"}},
      {"chosen zip", "ZIP", {">c:\\arc", "x", ">backup", "x", "x"}, {"Zip2EXE BACKUP"}},
      {"lzh", "LZH", {">c:\\arc", "x", ">backup", "Y", "x"}, {"LHARC s /x BACKUP"}},
      {"no", "ZIP", {">c:\\arc", "x", ">backup", "n"}, {}},
      {"empty name", "ZIP", {">c:\\arc", "x", ">"}, {}},
      {"arc yes",
       "ARC",
       {">c:\\arc", "x", ">backup", "y", "y", "x"},
       {"Copy /b pksfx.pgm + BACKUP.ARC BACKUP.EXE"}},
      {"arc typed with extension",
       "ARC",
       {">c:\\arc", "x", ">backup.arc", "y", "Y", "x"},
       {"Copy /b pksfx.pgm + BACKUP.ARC.ARC BACKUP.ARC.EXE"}},
      {"arc no", "ARC", {">c:\\arc", "x", ">backup", "y", "N"}, {}},
      {"arc other key", "ARC", {">c:\\arc", "x", ">backup", "y", "x"}, {}},
      {"arc search",
       "ARC",
       {">c:\\arc", "x", ">backup", "y", "d", "x", ">C:\\UTILS", ">C:\\ARC", "x"},
       {"SEARCH PKSFX.PGM", "Copy C:\\UTILSPKSFX.PGM C:\\ARC"}},
      {"arc search empty stub place",
       "ARC",
       {">c:\\arc", "x", ">backup", "y", "D", "x", ">", ">C:\\ARC", "x"},
       {"SEARCH PKSFX.PGM", "Copy PKSFX.PGM C:\\ARC"}},
      {"arc search quit",
       "ARC",
       {">c:\\arc", "x", ">backup", "y", "D", "x", ">C:\\", ">"},
       {"SEARCH PKSFX.PGM"}},
  };
  for (const ExecutableCase& c : cases) {
    TestShell shell;
    shell.dos.addFile("C:\\ARC\\BACKUP.ARC", "x");
    if (*c.method != '\0') shell.ctx.profile = *profileForMethod(c.method);
    play(shell, c.script);
    EXPECT_EQ(shell.runStep(createExecutableFiles), StepEnd::kMainMenu) << c.what;
    EXPECT_EQ(shell.runner.lines, c.lines) << c.what;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << c.what;
  }
}

TEST(CreateExecutable, GoldenConfirmationAndArcInstructionScreens) {
  TestShell shell;
  shell.dos.addFile("C:\\ARC\\BACKUP.ARC", "x");
  shell.ctx.profile = *profileForMethod("ARC");
  const std::vector<std::string> script = {">c:\\arc", "x", ">backup", "y", "n"};
  play(shell, script);
  shell.runStep(createExecutableFiles);
  EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(keysBefore(script, 3)),
                            "archive_executable_confirm"));
  EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(keysBefore(script, 4)),
                            "archive_arc_instructions"));
}

TEST(CreateExecutable, SearchBranchEndsWithTheCopiedMessage) {
  TestShell shell;
  shell.ctx.profile = *profileForMethod("ARC");
  shell.dos.addDirectory("C:\\ARC");
  const std::vector<std::string> script = {">c:\\arc",     "x",        ">backup", "y", "d", "x",
                                           ">C:\\UTILS\\", ">C:\\ARC", "x"};
  play(shell, script);
  shell.runStep(createExecutableFiles);
  const Screen& search = shell.keyboard.screenAtWait(keysBefore(script, 5));
  EXPECT_EQ(textAt(search, 22, 20, 57),
            "If you see PKSFX.PGM, please make note of where it is....");
  const Screen& done = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
  EXPECT_EQ(textAt(done, 12, 12, 58), "File copied if your path was correct..  Lets try again!...");
  EXPECT_TRUE(videoIs(done, 12, 12, 58, video::kReverse));
  EXPECT_EQ(shell.runner.lines.back(), "Copy C:\\UTILS\\PKSFX.PGM C:\\ARC");
}

TEST(CreateExecutable, TheArchiveFolderIsCurrentAfterwards) {
  TestShell shell;
  shell.dos.addFile("D:\\ARC\\BACKUP.ZIP", "x");
  play(shell, {">d:\\arc", "x", ">backup", "y", "x"});
  shell.runStep(createExecutableFiles);
  EXPECT_EQ(shell.dos.currentDrive(), 'D');
  std::string directory;
  shell.dos.currentDirectory('D', directory);
  EXPECT_EQ(directory, "ARC");
}

}  // namespace
}  // namespace tf
