#include "core/error_screens.h"

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "core/menu_bar.h"
#include "core/menu_table.h"
#include "doslib/dos_error.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;
using Tone = sound::testing::RecordedTone;
using testing::videoIs;

struct ScreenCase {
  const char* golden;
  void (*show)(Context&);
  bool alarm;
};

// Each screen as the user sees it while it waits for its key; then it leads to the Main Menu.
TEST(ErrorScreens, GoldenScreens) {
  const ScreenCase cases[] = {
      {"error_sub_directory", subDirectoryErrorScreen, true},
      {"error_invalid_drive", invalidDriveScreen, true},
      {"error_missing_file", missingFileScreen, true},
      {"error_bad_format_drive", badFormatDriveScreen, false},
      {"error_self_copy", selfCopyScreen, false},
  };
  for (const ScreenCase& c : cases) {
    TestShell shell;
    // Something on the screen first, as a command would have left it.
    shell.screen.moveTo(5, 1);
    shell.screen.write("left over by the command");
    shell.keyboard.press("x");
    EXPECT_EQ(shell.runStep(c.show), StepEnd::kMainMenu) << c.golden;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << c.golden;
    EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(0), c.golden));
    EXPECT_EQ(shell.speaker.tones.size(), c.alarm ? 10u : 0u) << c.golden;
  }
}

TEST(ErrorAlarm, TenTonesAndEightyColumnsOnRow10) {
  TestShell shell;
  int pauses = 0;
  shell.ctx.pause = [&pauses](std::chrono::milliseconds length) {
    EXPECT_LE(length.count(), 10);
    ++pauses;
  };
  shell.screen.moveTo(3, 3);
  shell.screen.write("old text");
  errorAlarm(shell.ctx);
  EXPECT_EQ(shell.speaker.tones, std::vector<Tone>(10, Tone{2000, 0.5}));
  EXPECT_EQ(pauses, 10);
  std::string row10;
  for (int i = 0; i < 10; ++i) row10 += " Error! ";
  EXPECT_EQ(shell.screen.rowText(10), row10);
  for (int row = 1; row <= 25; ++row) {
    if (row != 10) {
      EXPECT_EQ(shell.screen.rowText(row), std::string(80, ' ')) << row;
    }
  }
  EXPECT_TRUE(videoIs(shell.screen, 10, 1, 80, video::kNormal));
}

TEST(WarningSweep, RisingThenFallingInStepsOfFive) {
  TestShell shell;
  warningSweep(shell.ctx);
  const auto& tones = shell.speaker.tones;
  ASSERT_EQ(tones.size(), 66u);
  for (size_t i = 0; i < 33; ++i) {
    EXPECT_EQ(tones[i], (Tone{37 + 5 * static_cast<int>(i), 0.5})) << i;
    EXPECT_EQ(tones[33 + i], (Tone{200 - 5 * static_cast<int>(i), 0.5})) << i;
  }
  EXPECT_EQ(tones[32].hertz, 197);
  EXPECT_EQ(tones[65].hertz, 40);
  EXPECT_TRUE(testing::isBlank(shell.screen));
}

// The missing-file screen leaves reverse video in force; the Main Menu after it is the same
// as the one drawn at start.
TEST(ErrorScreens, MainMenuAfterTheMissingFileScreenIsDrawnCorrectly) {
  TestShell shell;
  shell.keyboard.press("x Esc");
  EXPECT_EQ(shell.runStep(missingFileScreen), StepEnd::kMainMenu);
  EXPECT_EQ(shell.screen.attribute(), video::kReverse);
  EXPECT_TRUE(videoIs(shell.screen, 23, 27, 25, video::kReverse));
  menuBar(shell.ctx, mainMenuTable(), kMenuBarTitle, shell.ctx.profile.method_name);
  EXPECT_TRUE(matchesGolden(shell.screen, "main_menu_1_commands_i_root"));
}

TEST(ErrorTrap, ShowsTheScreenArmedLast) {
  struct TrapCase {
    ErrorScreen armed;
    int message_column;
    const char* message;
  };
  const TrapCase cases[] = {
      {ErrorScreen::kSubDirectory, 4, "    An error has occured"},
      {ErrorScreen::kInvalidDrive, 12, "You have specified an invalid drive"},
  };
  for (const TrapCase& c : cases) {
    TestShell shell;
    shell.ctx.trap.arm(ErrorScreen::kInvalidDrive);
    shell.ctx.trap.arm(c.armed);  // arming replaces what was armed before
    shell.keyboard.press("x");
    shell.screen.setAttribute(video::kReverse);  // caught in the middle of a highlighted text
    EXPECT_EQ(shell.runStep([](Context& ctx) { showTrappedFailure(ctx, 3); }), StepEnd::kMainMenu);
    EXPECT_TRUE(videoIs(shell.keyboard.screenAtWait(0), 1, 1, 80, video::kNormal));
    std::string_view message = c.message;
    EXPECT_EQ(textAt(shell.keyboard.screenAtWait(0), 12, c.message_column, message.size()),
              message);
  }
}

// Nothing armed yet: the DOS error in words, then the Main Menu after a key.
TEST(ErrorTrap, FailureBeforeAnyArmingNamesTheError) {
  TestShell shell;
  shell.keyboard.press("x");
  EXPECT_EQ(shell.runStep([](Context& ctx) { showTrappedFailure(ctx, 3); }), StepEnd::kMainMenu);
  const Screen& screen = shell.keyboard.screenAtWait(0);
  std::string row12 = screen.rowText(12);
  EXPECT_NE(row12.find(std::string(dos::errorText(3))), std::string::npos) << row12;
  EXPECT_NE(row12.find("(DOS error 3)"), std::string::npos) << row12;
  EXPECT_EQ(textAt(screen, 23, 29, 25), "Press any key to continue");
  EXPECT_EQ(shell.speaker.tones.size(), 10u);
  EXPECT_EQ(shell.ctx.trap.armed, ErrorScreen::kNone);
}

}  // namespace
}  // namespace tf
