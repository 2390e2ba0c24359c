#include "archive/select_method.h"

#include <gtest/gtest.h>

#include "core/profiles.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;

TEST(SelectCompressionMethod, AsksWithTheChoicesUnderTheAnswerRow) {
  TestShell shell;
  shell.keyboard.answer("");
  EXPECT_EQ(shell.runStep(selectCompressionMethod), StepEnd::kMainMenu);
  const Screen& screen = shell.keyboard.screenAtWait(0);
  EXPECT_EQ(textAt(screen, 18, 12, 56), "Choose which method you wish to Compress/Decompress with");
  EXPECT_EQ(textAt(screen, 20, 30, 19), "ZIP  -  ARC  -  LZH");
  EXPECT_EQ(textAt(screen, 19, 12, 4), "==> ");
  EXPECT_EQ(screen.row(), 19);
  EXPECT_EQ(screen.col(), 16);
}

struct MethodCase {
  const char* answer;
  const char* method;  // the profile afterwards: "ZIP", "ARC", "LZH", or "start" (unchanged)
  bool method_screen;
};

TEST(SelectCompressionMethod, Answers) {
  const MethodCase cases[] = {
      {"zip", "ZIP", true},     {"Zip", "ZIP", true}, {"ZIP", "ZIP", true},
      {"lzh", "LZH", true},     {"arc", "ARC", true}, {"  Arc  ", "ARC", true},
      {"LHA", "start", true},   {"", "start", false}, {"   ", "start", false},
      {"\"zip\"", "ZIP", true},
  };
  for (const MethodCase& c : cases) {
    TestShell shell;
    shell.keyboard.answer(c.answer).press("x");
    EXPECT_EQ(shell.runStep(selectCompressionMethod), StepEnd::kMainMenu) << c.answer;
    ArchiverProfile expected =
        std::string_view(c.method) == "start" ? startUpProfile() : *profileForMethod(c.method);
    EXPECT_EQ(shell.ctx.profile, expected) << c.answer;
    EXPECT_EQ(shell.keyboard.keysLeft(), c.method_screen ? 0u : 1u) << c.answer;
  }
}

TEST(SelectCompressionMethod, ZipAfterStartUpChangesOnlyTheSelfExtractCommand) {
  TestShell shell;
  ArchiverProfile before = shell.ctx.profile;
  EXPECT_EQ(before.self_extract_command, "ZIP2EXE ");
  shell.keyboard.answer("zip").press("x");
  shell.runStep(selectCompressionMethod);
  before.self_extract_command = "Zip2EXE ";
  EXPECT_EQ(shell.ctx.profile, before);
}

TEST(SelectCompressionMethod, ArcTwiceIsArcOnce) {
  TestShell shell;
  shell.keyboard.answer("arc").press("x").answer("ARC").press("x");
  shell.runStep(selectCompressionMethod);
  ArchiverProfile once = shell.ctx.profile;
  shell.runStep(selectCompressionMethod);
  EXPECT_EQ(shell.ctx.profile, once);
  EXPECT_EQ(once.compress_command, "PKPAK -a ");
}

TEST(ArchiverProfiles, ExactValues) {
  ArchiverProfile lzh = *profileForMethod("LZH");
  EXPECT_EQ(lzh, (ArchiverProfile{"LHARC a ", "LHARC x ", "LHARC l ", "LHARC t ", "lharc ", "LHARC",
                                  "LHARC", "LHARC s /x "}));
  ArchiverProfile arc = *profileForMethod("ARC");
  EXPECT_EQ(arc.uncompress_command, "PKUNPAK ");
  EXPECT_EQ(arc.list_command, "PKUNPAK -v ");
  EXPECT_EQ(arc.test_command, "PKUNPAK -t ");
  EXPECT_EQ(arc.uncompress_program, "PKUNPAK");
  EXPECT_EQ(arc.compress_program, "PKPAK");
  EXPECT_EQ(arc.method_name, "ARC");
  EXPECT_FALSE(profileForMethod("zip"));  // the caller upper-cases the answer first
  EXPECT_FALSE(profileForMethod("LHARC"));
}

TEST(MethodScreen, GoldenScreensOfTheThreeMethods) {
  for (const char* method : {"zip", "arc", "lzh"}) {
    TestShell shell;
    shell.keyboard.answer(method).press("x");
    shell.runStep(selectCompressionMethod);
    const Screen& shown = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
    EXPECT_TRUE(matchesGolden(shown, std::string("method_") + method));
  }
}

// The status line of the next Main Menu names the method chosen.
TEST(SelectCompressionMethod, StatusLineFollowsTheChoice) {
  TestShell shell;
  shell.keyboard.press("Right Right Enter").answer("lzh").press("x Esc");
  EXPECT_EQ(shell.run(), 0);
  const Screen& menu = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
  EXPECT_EQ(textAt(menu, 22, 1, 43), "Current Method to Compress files  ==> LHARC");
}

}  // namespace
}  // namespace tf
