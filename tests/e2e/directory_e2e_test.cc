// The directory commands of the built tallyforge in an 80x25 pseudo-terminal, with C: mapped to
// a folder of the test's own: what a user types and sees, and what happens to the folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doslib/dos_name.h"
#include "harness.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuReady = " Some very usful system commands ";
constexpr const char* kSubDirectoryError =
    "    An error has occured while working with a Sub Directory OPTION!!    ";

class DirectoryE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = drive_.path();
    fs::create_directories(dir_ / "Work" / "Sub");
    std::ofstream(dir_ / "Work" / "NOTES.TXT") << "notes";
    std::ofstream(dir_ / "Work" / "Report.doc") << "report";
    // Names no DOS disk had: one that would clear a terminal if sent raw, one outside CP437.
    std::ofstream(dir_ / "Work" / "esc\x1b[2J.txt") << "x";
    std::ofstream(dir_ / "Work" / "\xe2\x82\xacuro.txt") << "x";
  }

  Session start() {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
    return s;
  }

  // From the Main Menu (menu 1, item 1 highlighted): item `item` of Commands I.
  static void choose(Session& s, int item) {
    for (int i = 1; i < item; ++i) s.send(keys::kDown);
    s.send(keys::kEnter);
  }
  // Answers a question once it is on the screen.
  static void answer(Session& s, const char* question, const std::string& text) {
    ASSERT_TRUE(s.waitForText(question)) << s.screen().dump();
    s.send(text + keys::kEnter);
  }
  // A key, then the Main Menu again.
  static void backToMenu(Session& s) {
    s.send(" ");
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  }

  TemporaryDrive drive_{"tf-dir-e2e"};
  fs::path dir_;
};

TEST_F(DirectoryE2eTest, ViewDirectoryOfAFolder) {
  Session s = start();
  choose(s, 1);
  answer(s, "Enter the Directory to VIEW or ENTER for current", "work");
  ASSERT_TRUE(s.waitForText(" Bytes free")) << s.screen().dump();
  const VirtualTerminal& t = s.screen();
  EXPECT_EQ(t.rowText(1), "C:\\" + std::string(77, ' '));  // the drive's current folder
  // "." and ".." first, then DOS names, in their order: the names DOS cannot hold show their
  // aliases (the escape byte of one never reaches the terminal).
  const std::string escape = dos::aliasOf("esc\x1b[2J.txt");
  const std::string euro = dos::aliasOf("\xe2\x82\xacuro.txt");
  ASSERT_LT(escape, "NOTES.TXT");
  ASSERT_GT(euro, "SUB");
  EXPECT_EQ(t.rowText(2), ".           <DIR> ..          <DIR> " + escape +
                              "      NOTES   .TXT      " + std::string(8, ' '));
  EXPECT_EQ(t.text(3, 1, 54), "REPORT  .DOC      SUB         <DIR> " + euro + "      ");
  EXPECT_EQ(t.text(4, 1, 1), " ");
  EXPECT_TRUE(s.waitForText("Press any key to continue"));
  backToMenu(s);
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
}

TEST_F(DirectoryE2eTest, ChangeDirectoryIsShownInTheStatusLine) {
  Session s = start();
  choose(s, 2);
  answer(s, "Which Directory whould you like to change to", "work\\sub");
  // No message and no key: the Main Menu at once, with the folder in DOS names.
  EXPECT_TRUE(s.waitForText("Logged Drive and Sub Directory is ==> C:\\WORK\\SUB"))
      << s.screen().dump();
  s.send(keys::kEsc);
  EXPECT_TRUE(s.waitForExit().has_value());
}

TEST_F(DirectoryE2eTest, CreateAndDeleteASubDirectory) {
  Session s = start();
  choose(s, 3);
  answer(s, "What Drive and Sub Directory to make new Sub", "c:\\work");
  answer(s, "What is the Name of the NEW Sub Directory", "new");
  ASSERT_TRUE(s.waitForText("C:\\WORK\\NEW  Was created Sucessfully!")) << s.screen().dump();
  EXPECT_TRUE(fs::is_directory(dir_ / "Work" / "NEW"));  // upper case, as DOS makes names
  backToMenu(s);  // the key ends the pause and answers "Press any key to continue"

  choose(s, 4);
  answer(s, "What drive and directory is the TARGETED sub located?", "C:\\Work");
  answer(s, "What is the name of the TARGETED Sub Directory", "NEW");
  answer(s, "Are you sure you want to do this  Y/N ==> ", "y");
  ASSERT_TRUE(s.waitForText("C:\\WORK\\NEW  Was deleted!")) << s.screen().dump();
  EXPECT_FALSE(fs::exists(dir_ / "Work" / "NEW"));
  backToMenu(s);
  s.send(keys::kEsc);
  EXPECT_TRUE(s.waitForExit().has_value());
}

// A character CP437 lacks is neither dropped nor widened: it shows and is passed as the block
// character, so "日本" names no folder (dropped, the answer would be empty: the current folder).
TEST_F(DirectoryE2eTest, AnAnswerOutsideCp437IsKeptAsBlocks) {
  Session s = start();
  choose(s, 1);
  ASSERT_TRUE(s.waitForText("Enter the Directory to VIEW or ENTER for current"))
      << s.screen().dump();
  s.send("\xe6\x97\xa5\xe6\x9c\xac");  // 日本
  ASSERT_TRUE(s.waitForText("\u25a0\u25a0")) << s.screen().dump();
  s.send(keys::kEnter);
  ASSERT_TRUE(s.waitForText(kSubDirectoryError)) << s.screen().dump();
  EXPECT_EQ(s.screen().dump().find("<DIR>"), std::string::npos) << s.screen().dump();
  backToMenu(s);
  s.send(keys::kEsc);
  EXPECT_TRUE(s.waitForExit().has_value());
}

TEST_F(DirectoryE2eTest, ADirectoryCommandFailingTwiceShowsTheErrorScreenTwice) {
  Session s = start();
  choose(s, 1);
  answer(s, "Enter the Directory to VIEW or ENTER for current", "nowhere");
  ASSERT_TRUE(s.waitForText(kSubDirectoryError)) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("Press any key to continue"));
  backToMenu(s);

  choose(s, 4);  // a folder that still holds files is refused, and kept
  answer(s, "What drive and directory is the TARGETED sub located?", "C:");
  answer(s, "What is the name of the TARGETED Sub Directory", "work");
  answer(s, "Are you sure you want to do this  Y/N ==> ", "");
  ASSERT_TRUE(s.waitForText(kSubDirectoryError)) << s.screen().dump();
  EXPECT_TRUE(fs::exists(dir_ / "Work" / "NOTES.TXT"));
  backToMenu(s);

  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

}  // namespace
}  // namespace tf::e2e
