#include "core/menu_bar.h"

#include <gtest/gtest.h>

#include "core/menu_table.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::TestShell;
using testing::textAt;
using testing::videoIs;

int runMenuBar(TestShell& shell, std::string_view title = kMenuBarTitle) {
  return menuBar(shell.ctx, mainMenuTable(), title, shell.ctx.profile.method_name);
}

// The Main Menu with each menu pulled down, reached with Right from menu 1, in C:\UTILS.
TEST(MenuBar, GoldenScreensOfTheSixMenus) {
  const char* names[] = {"main_menu_1_commands_i",    "main_menu_2_commands_ii",
                         "main_menu_3_zip_arc_files", "main_menu_4_system_stats",
                         "main_menu_5_help_me",       "main_menu_6_exit"};
  TestShell shell;
  shell.dos.addDirectory("C:\\UTILS");
  ASSERT_EQ(shell.dos.changeDirectory("C:\\UTILS"), 0);
  shell.keyboard.press("Right Right Right Right Right Esc");
  EXPECT_EQ(runMenuBar(shell), kEscapeCode);
  for (int menu = 0; menu < 6; ++menu) {
    EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(menu), names[menu]));
  }
}

// The whole menu bar on the test console: a few key sequences end with the codes their state
// gives (menu_state_test.cc has them all), every key taken.
TEST(MenuBar, KeysEndWithTheirCodes) {
  const std::pair<const char*, int> cases[] = {
      {"Enter", 1},           {"Right 3", 13},      {"Left Enter", 51},
      {"x F1 Down Enter", 2}, {"Esc", kEscapeCode},
  };
  for (const auto& [keys, code] : cases) {
    TestShell shell;
    shell.keyboard.press(keys);
    EXPECT_EQ(runMenuBar(shell), code) << keys;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << keys;
  }
}

// Clicks pull a menu down and pick an item, drawn as a digit would: the item highlighted first.
TEST(MenuBar, ClicksChooseAndDrawAsKeysDo) {
  TestShell shell;
  shell.keyboard.click(2, 33).click(8, 30);  // "Zip/Arc Files", then its item 4
  EXPECT_EQ(runMenuBar(shell), 24);
  const Screen& pulled = shell.keyboard.screenAtWait(1);
  EXPECT_EQ(textAt(pulled, 5, 24, 35),
            "\xB3"
            "1.  Select Compression Method    \xB3");
  EXPECT_EQ(textAt(pulled, 25, 25, 31), " Compress and UnCompress files ");
  EXPECT_TRUE(videoIs(shell.screen, 8, 25, 29, video::kReverse));
  EXPECT_TRUE(videoIs(shell.screen, 5, 25, 29, video::kNormal));
}

struct BoxGeometry {
  int right_presses;
  int left_border;
  int right_border;
  int bottom_row;
};

TEST(MenuBar, BoxGeometry) {
  const BoxGeometry boxes[] = {
      {0, 1, 32, 14},  {1, 11, 42, 11}, {2, 24, 58, 13},
      {3, 39, 73, 12}, {4, 46, 80, 8},  {5, 46, 80, 7},
  };
  for (const BoxGeometry& box : boxes) {
    TestShell shell;
    for (int i = 0; i < box.right_presses; ++i) shell.keyboard.press("Right");
    shell.keyboard.press("Esc");
    runMenuBar(shell);
    const Screen& screen = shell.keyboard.screenAtWait(box.right_presses);
    int width = box.right_border - box.left_border + 1;
    EXPECT_EQ(textAt(screen, 4, box.left_border, 1), "\xDA") << box.right_presses;
    EXPECT_EQ(textAt(screen, 4, box.right_border, 1), "\xBF") << box.right_presses;
    for (int row = 5; row < box.bottom_row; ++row) {
      EXPECT_EQ(textAt(screen, row, box.left_border, 1), "\xB3") << row;
      EXPECT_EQ(textAt(screen, row, box.right_border, 1), "\xB3") << row;
    }
    EXPECT_EQ(textAt(screen, box.bottom_row, box.left_border, width),
              "\xC0" + std::string(width - 2, '\xC4') + "\xD9")
        << box.right_presses;
    EXPECT_EQ(textAt(screen, box.bottom_row + 1, box.left_border, width), std::string(width, ' '));
  }
}

TEST(MenuBar, TopEdgesOpenUnderTheTitle) {
  TestShell shell;
  shell.keyboard.press("Left Esc");
  runMenuBar(shell);
  EXPECT_EQ(textAt(shell.keyboard.screenAtWait(0), 4, 1, 32),
            "\xDA\xD9" + std::string(13, ' ') + "\xC0" + std::string(15, '\xC4') + "\xBF");
  EXPECT_EQ(textAt(shell.keyboard.screenAtWait(1), 4, 46, 35),
            "\xDA" + std::string(21, '\xC4') + "\xD9" + std::string(4, ' ') + "\xC0" +
                std::string(6, '\xC4') + "\xBF");
}

TEST(MenuBar, MovingToExitErasesTheCommandsIBox) {
  TestShell shell;
  shell.keyboard.press("Left Esc");
  runMenuBar(shell);
  for (int row = 4; row <= 14; ++row) {
    EXPECT_EQ(textAt(shell.screen, row, 1, 32), std::string(32, ' ')) << row;
    EXPECT_TRUE(videoIs(shell.screen, row, 1, 32, video::kNormal)) << row;
  }
}

TEST(MenuBar, DescriptionLinesAreCentred) {
  TestShell shell;
  shell.keyboard.press("Right Esc");
  runMenuBar(shell);
  const Screen& first = shell.keyboard.screenAtWait(0);
  EXPECT_EQ(first.rowText(25),
            std::string(23, ' ') + " Some very usful system commands " + std::string(24, ' '));
  EXPECT_TRUE(videoIs(first, 25, 1, 79, video::kReverse));
  EXPECT_TRUE(videoIs(first, 25, 80, 1, video::kNormal));  // the 79-character line leaves it
  EXPECT_EQ(shell.screen.rowText(25),
            std::string(26, ' ') + " More usful system commands " + std::string(26, ' '));
  EXPECT_TRUE(videoIs(shell.screen, 25, 1, 80, video::kReverse));
  // Back on Commands I the 79-character line leaves column 80 as the 80-character one made it:
  // a move redraws its own parts only, never the whole screen.
  TestShell back;
  back.keyboard.press("Right Left Esc");
  runMenuBar(back);
  EXPECT_TRUE(videoIs(back.screen, 25, 1, 80, video::kReverse));
}

TEST(MenuBar, TitleIsCentredInTheTopBorder) {
  TestShell shell;
  shell.keyboard.press("Esc Esc Esc");
  runMenuBar(shell, "");
  EXPECT_EQ(shell.screen.rowText(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  runMenuBar(shell, "odd");  // 75 dashes to share: 37 before, 38 after
  EXPECT_EQ(shell.screen.rowText(1),
            "\xDA" + std::string(37, '\xC4') + "odd" + std::string(38, '\xC4') + "\xBF");
  runMenuBar(shell, std::string(90, 'T'));  // cut to the 78 columns between the corners
  EXPECT_EQ(shell.screen.rowText(1), "\xDA" + std::string(78, 'T') + "\xBF");
}

TEST(MenuBar, StatusLinesShowMethodAndPath) {
  TestShell shell;
  shell.dos.addDirectory("C:\\Work\\Zips");
  ASSERT_EQ(shell.dos.changeDirectory("c:\\work\\zips"), 0);
  shell.keyboard.press("Esc");
  runMenuBar(shell);
  EXPECT_EQ(textAt(shell.screen, 22, 1, 41), "Current Method to Compress files  ==> ZIP");
  EXPECT_TRUE(videoIs(shell.screen, 22, 39, 3, video::kReverse));
  // The folders' DOS names, whatever case the host keeps them in.
  EXPECT_EQ(textAt(shell.screen, 23, 1, 50),
            "Logged Drive and Sub Directory is ==> C:\\WORK\\ZIPS");
  EXPECT_TRUE(videoIs(shell.screen, 23, 39, 12, video::kReverse));
  EXPECT_TRUE(videoIs(shell.screen, 23, 51, 1, video::kNormal));
}

// A host folder deeper than any DOS path must not push the Main Menu off the screen: the
// path's middle is cut so that it ends on row 24.
TEST(MenuBar, VeryLongPathStaysOnRows23And24) {
  TestShell shell;
  std::string deep = "C:";
  for (int i = 0; i < 20; ++i) deep += "\\Folder" + std::to_string(i);
  shell.dos.addDirectory(deep);
  ASSERT_EQ(shell.dos.changeDirectory(deep), 0);
  shell.keyboard.press("Down Esc");
  runMenuBar(shell);
  EXPECT_EQ(textAt(shell.screen, 1, 1, 1), "\xDA");
  EXPECT_EQ(textAt(shell.screen, 23, 39, 6), "C:\\...");
  EXPECT_EQ(shell.screen.rowText(24).substr(80 - 9), "\\FOLDER19");
  EXPECT_EQ(textAt(shell.screen, 25, 24, 33), " Some very usful system commands ");
}

// Only the number, ". " and the text are highlighted, not the padding up to the box edge.
TEST(MenuBar, HighlightCoversNumberAndTextOnly) {
  TestShell shell;
  shell.keyboard.press("Down Esc");
  runMenuBar(shell);
  EXPECT_TRUE(videoIs(shell.screen, 5, 2, 29, video::kNormal));
  EXPECT_TRUE(videoIs(shell.screen, 6, 2, 29, video::kReverse));
  EXPECT_TRUE(videoIs(shell.screen, 6, 31, 2, video::kNormal));
}

}  // namespace
}  // namespace tf
