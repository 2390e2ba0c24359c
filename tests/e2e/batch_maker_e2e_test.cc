// The Batch File Maker and the start-up file builder of the built tallyforge in a
// pseudo-terminal: the typed batch file is saved, really run by COMMAND.COM, or copied to the
// boot drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuReady = " Some very usful system commands ";
constexpr const char* kEntryReady = "Press Enter on blank line for Main Menu";
constexpr const char* kMakerMenu = "Fast Batch File Maker Main Menu";

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BatchMakerE2eTest : public ::testing::Test {
 protected:
  Session start() {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = "C=" + c_.path().string() + ";D=" + d_.path().string();
    options.cwd = c_.path().string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
    return s;
  }
  static void typeWhenShown(Session& s, const char* shown, const std::string& keys) {
    ASSERT_TRUE(s.waitForText(shown)) << s.screen().dump();
    s.send(keys);
  }
  static void endAtTheMainMenu(Session& s) {
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    s.send(keys::kEsc);
    std::optional<Exit> end = s.waitForExit();
    ASSERT_TRUE(end && end->exited && end->code == 0);
  }

  TemporaryDrive c_{"tf-maker-c"};
  TemporaryDrive d_{"tf-maker-d"};
};

// The entry screen and the maker's menu are the unit tests' golden screens, cell for cell.
TEST_F(BatchMakerE2eTest, EntryAndMenuAreTheGoldenScreens) {
  Session s = start();
  s.send("6");
  typeWhenShown(s, kEntryReady, "DIR /W\r");
  ASSERT_TRUE(s.waitForCursorAfter("< 2 > ")) << s.screen().dump();
  EXPECT_TRUE(matchesGolden(s.screen(), "batch_maker_entry"));
  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] {
    return static_cast<bool>(matchesGolden(s.screen(), "batch_maker_menu"));
  })) << matchesGolden(s.screen(), "batch_maker_menu").message();
  s.send("6");
  endAtTheMainMenu(s);
  EXPECT_FALSE(fs::exists(c_.path() / "TEMP.BAT"));
}

// Choice 3: the batch file runs through our COMMAND.COM, then is saved under a new name.
TEST_F(BatchMakerE2eTest, SaveAndRunRunsTheTypedFileThenRenamesIt) {
  Session s = start();
  s.send("6");
  typeWhenShown(s, kEntryReady, "ECHO made, run>OUT.TXT\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "3");
  typeWhenShown(s, "Drive and path to save file", "\r");
  typeWhenShown(s, "What name would you like now?", "RUNME.BAT\r");
  endAtTheMainMenu(s);
  EXPECT_EQ(contents(c_.path() / "OUT.TXT"), "made, run\r\n");
  EXPECT_EQ(contents(c_.path() / "RUNME.BAT"), "ECHO made, run>OUT.TXT\r\n\r\n");
  EXPECT_FALSE(fs::exists(c_.path() / "TEMP.BAT"));
}

// Choice 4: it runs, and then no batch file is left.
TEST_F(BatchMakerE2eTest, AbortButRunLeavesNoFile) {
  Session s = start();
  s.send("6");
  typeWhenShown(s, kEntryReady, "ECHO gone>OUT.TXT\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "4");
  endAtTheMainMenu(s);
  EXPECT_EQ(contents(c_.path() / "OUT.TXT"), "gone\r\n");
  EXPECT_FALSE(fs::exists(c_.path() / "TEMP.BAT"));
}

// Choices 2, 5 and 6 in one entry after another, then choice 1: starting over leaves nothing of
// the first lines, 5 saves and starts anew at line 1, 6 throws the file away, 1 saves it.
TEST_F(BatchMakerE2eTest, StartOverSaveAndStartAgainAbortAndSave) {
  Session s = start();
  s.send("6");
  typeWhenShown(s, kEntryReady, "ECHO one\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "2");
  typeWhenShown(s, kEntryReady, "ECHO two\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "5");
  typeWhenShown(s, "Drive and path to save file", "\r");
  typeWhenShown(s, "What name would you like now?", "TWO.BAT\r");
  typeWhenShown(s, kEntryReady, "ECHO three\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "6");
  ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  EXPECT_FALSE(fs::exists(c_.path() / "TEMP.BAT"));
  s.send("6");
  typeWhenShown(s, kEntryReady, "ECHO four\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "1");
  typeWhenShown(s, "Drive and path to save file", "\r");
  typeWhenShown(s, "What name would you like now?", "FOUR.BAT\r");
  endAtTheMainMenu(s);
  EXPECT_EQ(contents(c_.path() / "TWO.BAT"), "ECHO two\r\n\r\n");
  EXPECT_EQ(contents(c_.path() / "FOUR.BAT"), "ECHO four\r\n\r\n");
  EXPECT_FALSE(fs::exists(c_.path() / "TEMP.BAT"));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(c_.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u) << "nothing else was written";
}

// What is Needed leads into the builder: the typed AUTOEXEC.BAT is copied to the root of the
// drive answered; the user's old ones are kept under the next free backup names, which the
// screens name, and an older backup stays.
TEST_F(BatchMakerE2eTest, TheBuilderCopiesTheNewStartUpFileToTheBootDrive) {
  std::ofstream(c_.path() / "AUTOEXEC.BAT") << "OLD\r\n";
  std::ofstream(c_.path() / "AUTOEXEC.BAK") << "OLDER\r\n";
  std::ofstream(d_.path() / "AUTOEXEC.BAT") << "BOOT\r\n";
  Session s = start();
  s.send("h3");
  typeWhenShown(s, "boot drive.", " ");
  typeWhenShown(s, "Would you like to create a custom AUTOEXEC.BAT file", "y");
  typeWhenShown(s, "The old C:\\AUTOEXEC.BAT is now called C:\\AUTOEXEC.B01", " ");
  typeWhenShown(s, "Thats about it.", " ");
  typeWhenShown(s, kEntryReady, "PATH=Z:\\\r");
  typeWhenShown(s, "< 2 > ", "\r");
  typeWhenShown(s, kMakerMenu, "x");
  typeWhenShown(s, "Now tell me what drive you boot from", "D:\r");
  typeWhenShown(s, "The old D:\\AUTOEXEC.BAT is now called D:\\AUTOEXEC.BAK", " ");
  endAtTheMainMenu(s);
  EXPECT_EQ(contents(d_.path() / "AUTOEXEC.BAT"), "PATH=Z:\\\r\n\r\n");
  EXPECT_EQ(contents(c_.path() / "AUTOEXEC.BAT"), "PATH=Z:\\\r\n\r\n");
  EXPECT_EQ(contents(c_.path() / "AUTOEXEC.B01"), "OLD\r\n");
  EXPECT_EQ(contents(c_.path() / "AUTOEXEC.BAK"), "OLDER\r\n");
  EXPECT_EQ(contents(d_.path() / "AUTOEXEC.BAK"), "BOOT\r\n");
}

}  // namespace
}  // namespace tf::e2e
