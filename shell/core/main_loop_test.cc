#include "core/main_loop.h"

#include <gtest/gtest.h>

#include "core/command_end.h"
#include "core/screen_steps.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::isBlank;
using testing::screenPicture;
using testing::TestShell;

TEST(MainLoop, EscAndExitClearTheScreenAndEndWithZero) {
  for (const char* keys : {"Esc", "Left Down Enter", "E 2", "Right Right Right Right Right 2"}) {
    TestShell shell;
    shell.keyboard.press(keys);
    EXPECT_EQ(shell.run(), 0) << keys;
    EXPECT_TRUE(isBlank(shell.screen)) << keys;
    EXPECT_EQ(shell.screen.attribute(), video::kNormal) << keys;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << keys;
  }
}

// Whatever the command did, the next pass shows the Main Menu afresh: menu 1, item 1, and the
// same title.
TEST(MainLoop, EveryPassStartsOnMenu1Item1) {
  TestShell shell;
  shell.keyboard.press("Esc");
  ASSERT_EQ(shell.run(), 0);
  const std::string fresh = screenPicture(shell.keyboard.screenAtWait(0));

  TestShell again;
  again.keyboard.press("Right Right Enter").answer("").press("E 1 Esc");
  ASSERT_EQ(again.run(), 0);
  // Waits: menu bar (3 keys), the question (1 line = 1 key), the menu bar again (2 keys: Shell
  // to Dos from the menu Exit), then the menu bar once more.
  EXPECT_EQ(screenPicture(again.keyboard.screenAtWait(4)), fresh);  // after a direct return
  EXPECT_EQ(screenPicture(again.keyboard.screenAtWait(6)), fresh);  // after Shell to Dos
}

TEST(RunCommand, EveryEndLeadsBackForTheNextPass) {
  TestShell shell;
  runCommand(shell.ctx, [](Context&) {});
  runCommand(shell.ctx, [](Context&) { directReturn(); });
  shell.keyboard.press("k");
  runCommand(shell.ctx, [](Context& ctx) { keyWaitReturn(ctx); });
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_THROW(runCommand(shell.ctx, [](Context&) { throw EndProgram{}; }), EndProgram);
}

// A failure shows the screen armed last, and the trap stays armed for the next one.
TEST(RunCommand, TrappedFailureShowsTheArmedScreen) {
  TestShell shell;
  auto failing_directory_command = [](Context& ctx) {
    ctx.trap.arm(ErrorScreen::kSubDirectory);
    trapped(3);
  };
  auto failing_archive_command = [](Context&) { trapped(3); };
  shell.keyboard.press("a b c");
  runCommand(shell.ctx, failing_directory_command);
  runCommand(shell.ctx, failing_directory_command);
  EXPECT_EQ(shell.keyboard.screenAtWait(0).rowText(12).substr(3, 72),
            "    An error has occured while working with a Sub Directory OPTION!!    ");
  EXPECT_EQ(shell.keyboard.screenAtWait(1).rowText(12), shell.keyboard.screenAtWait(0).rowText(12));
  shell.ctx.trap.arm(ErrorScreen::kInvalidDrive);  // as CHKDSK/F does
  runCommand(shell.ctx, failing_archive_command);
  EXPECT_EQ(shell.keyboard.screenAtWait(2).rowText(12).substr(11, 62),
            "You have specified an invalid drive or the drive is not ready!");
  EXPECT_EQ(shell.ctx.trap.armed, ErrorScreen::kInvalidDrive);
  EXPECT_EQ(shell.speaker.tones.size(), 30u);  // an alarm each time
}

}  // namespace
}  // namespace tf
