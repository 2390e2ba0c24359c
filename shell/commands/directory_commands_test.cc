// The four directory commands on the test console, over the in-memory DOS.
#include "commands/directory_commands.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::StepEnd;
using testing::TestShell;
using testing::textAt;
using testing::videoIs;

const Screen& lastScreen(const TestShell& shell) {
  return shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
}

class DirectoryCommandsTest : public ::testing::Test {
 protected:
  DirectoryCommandsTest() {
    shell.dos.addFile("C:\\AUTOEXEC.BAT");
    shell.dos.addFile("C:\\COMMAND.COM");
    shell.dos.addDirectory("C:\\DOS");
    shell.dos.addFile("C:\\DOS\\FORMAT.COM");
    shell.dos.addFile("C:\\DOS\\CHKDSK.COM");
    shell.dos.addFile("C:\\DOS\\README");
    shell.dos.addFile("C:\\DOS\\SECRET.SYS", "", dos::kHidden | dos::kSystem);
    shell.dos.addDirectory("C:\\DOS\\BIN");
    shell.dos.addFile("C:\\DOS\\TOOLS.EXE");
    shell.dos.addFile("C:\\DOS\\EDIT.COM");
    shell.dos.addDirectory("C:\\WORK");
    shell.dos.addDirectory("C:\\EMPTY");
    dos::DiskSpace space;
    space.total_bytes = 8'000'000'000'000ull;
    space.free_bytes = 5'000'000'000'123ull;
    shell.dos.setDiskSpace('C', space);
  }
  TestShell shell;
};

TEST_F(DirectoryCommandsTest, ViewDirectoryListsTheFolderNamed) {
  shell.keyboard.answer("C:\\DOS").press("x");
  EXPECT_EQ(shell.runStep(viewDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_EQ(shell.ctx.trap.armed, ErrorScreen::kSubDirectory);
  // The first line is the current folder of the drive, whatever is listed; hidden and system
  // entries are left out; the free bytes come in full.
  EXPECT_TRUE(testing::matchesGolden(lastScreen(shell), "directory_view_dos"));
}

TEST_F(DirectoryCommandsTest, ViewDirectoryAsksAtItsPlace) {
  shell.keyboard.answer("").press("x");
  shell.runStep(viewDirectory);
  const Screen& asking = shell.keyboard.screenAtWait(0);
  EXPECT_EQ(textAt(asking, 18, 16, 48), "Enter the Directory to VIEW or ENTER for current");
  EXPECT_EQ(textAt(asking, 19, 12, 4), "==>\xB0");  // no blank after "==>": the shade shows
  EXPECT_EQ(asking.col(), 15);                      // the answer starts right after "==>"
}

TEST_F(DirectoryCommandsTest, ViewDirectoryWithoutAnAnswerListsTheCurrentFolder) {
  shell.dos.changeDirectory("C:\\DOS");
  shell.keyboard.answer("").press("x");
  EXPECT_EQ(shell.runStep(viewDirectory), StepEnd::kMainMenu);
  const Screen& listing = lastScreen(shell);
  EXPECT_EQ(textAt(listing, 1, 1, 7), "C:\\DOS ");
  EXPECT_EQ(textAt(listing, 2, 1, 54), ".           <DIR> ..          <DIR> BIN         <DIR> ");
}

TEST_F(DirectoryCommandsTest, ViewDirectoryOfADriveListsItsRoot) {
  shell.dos.addDrive('A');
  shell.dos.addFile("A:\\DISK.TXT");
  shell.keyboard.answer("A:").press("x");
  EXPECT_EQ(shell.runStep(viewDirectory), StepEnd::kMainMenu);
  const Screen& listing = lastScreen(shell);
  EXPECT_EQ(textAt(listing, 1, 1, 4), "A:\\ ");
  EXPECT_EQ(textAt(listing, 2, 1, 18), "DISK    .TXT      ");
}

// A sub-directory always holds "." and "..", which DOS's directory search gives first, so
// listing an empty one never fails: it shows those two cells.
TEST_F(DirectoryCommandsTest, ViewDirectoryOfAnEmptyFolderListsItsDotEntries) {
  shell.keyboard.answer("C:\\EMPTY").press("x");
  EXPECT_EQ(shell.runStep(viewDirectory), StepEnd::kMainMenu);
  const Screen& listing = lastScreen(shell);
  EXPECT_EQ(textAt(listing, 1, 1, 4), "C:\\ ");
  EXPECT_EQ(listing.rowText(2), ".           <DIR> ..          <DIR> " + std::string(44, ' '));
  EXPECT_EQ(textAt(listing, 3, 1, 30), " 5000000000123 Bytes free     ");
}

TEST_F(DirectoryCommandsTest, ViewDirectoryFailuresAreTrapped) {
  struct Case {
    const char* answer;
    int error;
  } cases[] = {
      {"C:\\NOWHERE", 3},  // no such folder
      {"Q:", 15},          // no such drive
      {"A:", 18},          // a root holds no "." or "..": a disk just formatted matches nothing
  };
  for (const Case& c : cases) {
    TestShell fresh;
    fresh.dos.addDirectory("C:\\EMPTY");
    fresh.dos.addDrive('A');
    fresh.keyboard.answer(c.answer).press("x");
    EXPECT_EQ(fresh.runStep(viewDirectory), StepEnd::kTrapped) << c.answer;
    EXPECT_EQ(fresh.trapped_error, c.error) << c.answer;
    EXPECT_EQ(fresh.ctx.trap.armed, ErrorScreen::kSubDirectory) << c.answer;
    EXPECT_EQ(fresh.keyboard.keysLeft(), 1u) << c.answer;  // no key-wait before the screen
  }
}

TEST_F(DirectoryCommandsTest, ChangeDirectoryChangesWithoutAWord) {
  shell.keyboard.answer("dos\\bin").press("x");
  EXPECT_EQ(shell.runStep(changeDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 1u);  // direct return: no key wait
  std::string directory;
  shell.dos.currentDirectory('C', directory);
  EXPECT_EQ(directory, "DOS\\BIN");
  EXPECT_EQ(textAt(shell.keyboard.screenAtWait(0), 18, 18, 44),
            "Which Directory whould you like to change to");
}

bool showsSubDirectoryError(const Screen& screen) {
  return textAt(screen, 12, 4, 72) ==
             "    An error has occured while working with a Sub Directory OPTION!!    " &&
         textAt(screen, 23, 28, 25) == "Press any key to continue";
}

TEST_F(DirectoryCommandsTest, ChangeDirectoryRefusalsChangeNothing) {
  struct Case {
    const char* answer;
    StepEnd end;
  } cases[] = {
      {"", StepEnd::kMainMenu},            // the error screen at once
      {"C:\\NOWHERE", StepEnd::kTrapped},  // the change fails into the trap
  };
  for (auto [answer, end] : cases) {
    TestShell fresh;
    fresh.dos.addDirectory("C:\\WORK");
    fresh.dos.changeDirectory("C:\\WORK");
    fresh.keyboard.answer(answer).press("x");
    EXPECT_EQ(fresh.runStep(changeDirectory), end) << answer;
    if (end == StepEnd::kMainMenu) {
      EXPECT_TRUE(showsSubDirectoryError(lastScreen(fresh))) << answer;
    }
    EXPECT_EQ(fresh.ctx.trap.armed, ErrorScreen::kSubDirectory) << answer;
    std::string directory;
    fresh.dos.currentDirectory('C', directory);
    EXPECT_EQ(directory, "WORK") << answer;
  }
}

TEST_F(DirectoryCommandsTest, CreateShowsThePathInCapitalsAndPauses) {
  shell.keyboard.answer("c:\\work").answer("new").press("x");
  EXPECT_EQ(shell.runStep(createSubDirectory), StepEnd::kMainMenu);
  EXPECT_TRUE(shell.dos.isDirectory("C:\\WORK\\NEW"));
  EXPECT_EQ(textAt(shell.keyboard.screenAtWait(0), 18, 18, 44),
            "What Drive and Sub Directory to make new Sub");
  EXPECT_EQ(textAt(shell.keyboard.screenAtWait(8), 18, 20, 41),
            "What is the Name of the NEW Sub Directory");
  // The key pressed during the four seconds ends the pause and answers the key-wait return.
  ASSERT_EQ(shell.keyboard.timedWaits().size(), 1u);
  EXPECT_EQ(shell.keyboard.timedWaits()[0], std::chrono::seconds(4));
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_TRUE(testing::matchesGolden(lastScreen(shell), "directory_created"));
}

TEST_F(DirectoryCommandsTest, CreateWithAnEmptyParentMakesItInTheRoot) {
  shell.dos.changeDirectory("C:\\WORK");
  shell.keyboard.answer("").answer("temp").timeout().press("x");
  EXPECT_EQ(shell.runStep(createSubDirectory), StepEnd::kMainMenu);
  EXPECT_TRUE(shell.dos.isDirectory("C:\\TEMP"));
  const Screen& done = lastScreen(shell);
  EXPECT_EQ(textAt(done, 12, 25, 31), "\\TEMP  Was created Sucessfully!");
  EXPECT_TRUE(videoIs(done, 12, 25, 5, video::kReverse));
  EXPECT_TRUE(videoIs(done, 12, 30, 26, video::kNormal));
}

TEST_F(DirectoryCommandsTest, CreateJoinsARootParentWithTwoBackslashes) {
  shell.keyboard.answer("C:\\").answer("NEW").press("x");
  EXPECT_EQ(shell.runStep(createSubDirectory), StepEnd::kMainMenu);
  EXPECT_TRUE(shell.dos.isDirectory("C:\\NEW"));
  EXPECT_EQ(textAt(lastScreen(shell), 12, 25, 7), "C:\\\\NEW");
}

TEST_F(DirectoryCommandsTest, CreateWithoutANameMakesNothing) {
  shell.keyboard.answer("C:\\WORK").answer("").press("x");
  EXPECT_EQ(shell.runStep(createSubDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 1u);
  EXPECT_TRUE(shell.keyboard.timedWaits().empty());
}

TEST_F(DirectoryCommandsTest, CreateFailuresAreTrapped) {
  for (auto [parent, name] : {std::pair{"C:\\", "DOS"}, std::pair{"C:\\NOWHERE", "NEW"}}) {
    TestShell fresh;
    fresh.dos.addDirectory("C:\\DOS");
    fresh.keyboard.answer(parent).answer(name);
    EXPECT_EQ(fresh.runStep(createSubDirectory), StepEnd::kTrapped) << parent << name;
    EXPECT_EQ(fresh.ctx.trap.armed, ErrorScreen::kSubDirectory);
    EXPECT_FALSE(fresh.dos.exists("C:\\NOWHERE"));
  }
}

TEST_F(DirectoryCommandsTest, DeleteAsksBeforeItRemoves) {
  shell.dos.addDirectory("C:\\WORK\\OLD");
  shell.keyboard.answer("c:\\work").answer("old").answer("no").press("x");
  EXPECT_EQ(shell.runStep(deleteSubDirectory), StepEnd::kMainMenu);
  EXPECT_FALSE(shell.dos.exists("C:\\WORK\\OLD"));
  const Screen& asking = shell.keyboard.screenAtWait(0);
  EXPECT_EQ(textAt(asking, 18, 14, 53), "What drive and directory is the TARGETED sub located?");
  const Screen& name = shell.keyboard.screenAtWait(8);
  EXPECT_EQ(textAt(name, 18, 16, 46), "What is the name of the TARGETED Sub Directory");
  EXPECT_EQ(textAt(name, 19, 12, 4), "==> ");
  const Screen& sure = shell.keyboard.screenAtWait(12);
  EXPECT_EQ(textAt(sure, 20, 19, 42), "Are you sure you want to do this  Y/N ==> ");
  EXPECT_EQ(sure.col(), 61);
  EXPECT_EQ(shell.keyboard.timedWaits().size(), 1u);
  EXPECT_TRUE(testing::matchesGolden(lastScreen(shell), "directory_deleted"));
}

TEST_F(DirectoryCommandsTest, DeleteGoesOnForAnyReplyButNOrLowerN) {
  struct Case {
    const char* reply;
    bool removed;
  } cases[] = {{"", true}, {"Y", true}, {"no", true}, {"N", false}, {"n", false}};
  for (const Case& c : cases) {
    TestShell fresh;
    fresh.dos.addDirectory("C:\\OLD");
    fresh.keyboard.answer("C:").answer("OLD").answer(c.reply).press("x");
    EXPECT_EQ(fresh.runStep(deleteSubDirectory), StepEnd::kMainMenu) << c.reply;
    EXPECT_EQ(!fresh.dos.exists("C:\\OLD"), c.removed) << "reply '" << c.reply << "'";
  }
}

TEST_F(DirectoryCommandsTest, DeleteWithoutANameAsksNothingMore) {
  shell.keyboard.answer("C:\\").answer("").press("x");
  EXPECT_EQ(shell.runStep(deleteSubDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 1u);
}

// Every refusal of the removal shows the sub-directory error screen and leaves the folder: not
// only "path not found" and "write-protected", but also a folder that still holds files and the
// current folder, which must never be reported as deleted.
TEST_F(DirectoryCommandsTest, DeleteRefusalsShowTheErrorScreenAndKeepTheFolder) {
  struct Case {
    const char* what;
    const char* location;
    const char* name;
    int error;  // what the removal answers
  } cases[] = {
      {"missing", "C:\\", "GONE", 3},
      {"holds files", "C:\\", "DOS", 5},
      {"current", "C:", "WORK", 16},
      {"write-protected", "C:", "EMPTY", 19},
  };
  for (const Case& c : cases) {
    TestShell fresh;
    fresh.dos.addFile("C:\\DOS\\FORMAT.COM");
    fresh.dos.addDirectory("C:\\WORK");
    fresh.dos.addDirectory("C:\\EMPTY");
    fresh.dos.changeDirectory("C:\\WORK");
    if (c.error == 19) fresh.dos.failWith("removeDirectory", 19);
    fresh.keyboard.answer(c.location).answer(c.name).answer("Y").press("x");
    EXPECT_EQ(fresh.runStep(deleteSubDirectory), StepEnd::kMainMenu) << c.what;
    EXPECT_TRUE(showsSubDirectoryError(lastScreen(fresh))) << c.what;
    EXPECT_EQ(fresh.keyboard.keysLeft(), 0u) << c.what;
    EXPECT_EQ(fresh.ctx.trap.armed, ErrorScreen::kSubDirectory) << c.what;
    EXPECT_TRUE(fresh.keyboard.timedWaits().empty()) << c.what;
    EXPECT_TRUE(fresh.dos.exists("C:\\DOS\\FORMAT.COM")) << c.what;
    EXPECT_TRUE(fresh.dos.isDirectory("C:\\WORK")) << c.what;
    EXPECT_TRUE(fresh.dos.isDirectory("C:\\EMPTY")) << c.what;
  }
}

}  // namespace
}  // namespace tf
