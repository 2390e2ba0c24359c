// The Batch File Maker on the test console: the file's bytes, each choice of its menu, the save
// dialog's loop, and what happens when a key is no choice.
#include "core/batch_file_maker.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;

// A shell whose current folder is C:\WORK.
struct MakerShell : TestShell {
  MakerShell() {
    dos.addDirectory("C:\\WORK");
    dos.changeDirectory("C:\\WORK");
  }
  const Screen& lastWait() const { return keyboard.screenAtWait(keyboard.waits() - 1); }
};

// Lines whole as typed (commas, quotes, blanks), each with CR LF, and the empty line that ends
// the entry; an old TEMP.BAT's lines are gone.
TEST(BatchFileMaker, WritesTheLinesAsTypedWithTheEmptyLastLine) {
  const struct {
    std::vector<std::string> lines;
    const char* bytes;
  } cases[] = {
      {{"ECHO Hello, world", "  \"quoted\" ,,  "},
       "ECHO Hello, world\r\n  \"quoted\" ,,  \r\n\r\n"},
      {{}, "\r\n"},  // an empty first line: the menu at once
  };
  for (const auto& c : cases) {
    MakerShell shell;
    shell.dos.addFile("C:\\WORK\\TEMP.BAT", "OLD LINES\r\n");
    for (const std::string& line : c.lines) shell.keyboard.answer(line);
    shell.keyboard.answer("").press("1").answer("").answer("OUT.BAT");
    EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
    EXPECT_EQ(shell.dos.contents("C:\\WORK\\OUT.BAT"), c.bytes);
    EXPECT_FALSE(shell.dos.exists("C:\\WORK\\TEMP.BAT"));
  }
}

TEST(BatchFileMaker, EntryScreenAndMenu) {
  MakerShell shell;
  shell.keyboard.answer("DIR /W").answer("").press("1").answer("").answer("RUNME.BAT");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
  // The wait for the second line: the title, the first line and the second label.
  const Screen& entry = shell.keyboard.screenAtWait(7);
  EXPECT_TRUE(matchesGolden(entry, "batch_maker_entry"));
  const Screen& menu = shell.keyboard.screenAtWait(8);
  EXPECT_TRUE(matchesGolden(menu, "batch_maker_menu"));
  EXPECT_EQ(shell.dos.contents("C:\\WORK\\RUNME.BAT"), "DIR /W\r\n\r\n");
  EXPECT_FALSE(shell.dos.exists("C:\\WORK\\TEMP.BAT"));
}

TEST(BatchFileMaker, LabelsHoldTheNumberWithABlankOnEachSide) {
  MakerShell shell;
  for (int line = 1; line <= 10; ++line) shell.keyboard.answer("REM " + std::to_string(line));
  shell.keyboard.answer("").press("6");
  shell.runStep(createBatAndRunIt);
  // Line n's label waits at the n-th Enter plus the characters typed before it.
  const Screen& tenth = shell.keyboard.screenAtWait(9 * 6);
  EXPECT_EQ(textAt(tenth, 3, 1, 6), "< 1 > ");
  EXPECT_EQ(textAt(tenth, 3, 7, 5), "REM 1");
  EXPECT_EQ(textAt(tenth, 12, 1, 7), "< 10 > ");
  EXPECT_EQ(tenth.row(), 12);
  EXPECT_EQ(tenth.col(), 8);
}

struct ChoiceCase {
  const char* keys;  // after the lines "ECHO X" and ""
  const char* runs;  // the line handed to the interpreter, or ""
  const char* saved_as;
  bool temp_left;
  StepEnd end;
};

TEST(BatchFileMaker, Choices) {
  const ChoiceCase cases[] = {
      {"1", "", "C:\\WORK\\RUNME.BAT", false, StepEnd::kMainMenu},
      {"3", "TEMP.BAT", "C:\\WORK\\RUNME.BAT", false, StepEnd::kMainMenu},
      {"4", "TEMP.BAT", "", false, StepEnd::kMainMenu},
      {"6", "", "", false, StepEnd::kMainMenu},
      // Choices 2 and 5 start a new entry, which the script ends.
      {"2", "", "", true, StepEnd::kScriptEnded},
      {"5", "", "C:\\WORK\\RUNME.BAT", true, StepEnd::kScriptEnded},
  };
  for (const ChoiceCase& c : cases) {
    MakerShell shell;
    shell.keyboard.answer("ECHO X").answer("").press(c.keys);
    const std::string key = c.keys;
    if (key == "1" || key == "3" || key == "5") shell.keyboard.answer("").answer("RUNME.BAT");
    EXPECT_EQ(shell.runStep(createBatAndRunIt), c.end) << c.keys;
    EXPECT_EQ(shell.runner.lines,
              *c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{})
        << c.keys;
    if (*c.saved_as) {
      EXPECT_EQ(shell.dos.contents(c.saved_as), "ECHO X\r\n\r\n") << c.keys;
    }
    EXPECT_EQ(shell.dos.exists("C:\\WORK\\TEMP.BAT"), c.temp_left) << c.keys;
    if (c.temp_left) {
      EXPECT_EQ(shell.dos.contents("C:\\WORK\\TEMP.BAT"), "") << c.keys;
    }
  }
}

TEST(BatchFileMaker, SaveDialogAsksUntilTheNameIsFree) {
  MakerShell shell;
  shell.dos.addFile("C:\\WORK\\TAKEN.BAT", "theirs");
  shell.keyboard.answer("CLS").answer("").press("1");
  shell.keyboard.answer("").answer("TAKEN.BAT").press("x");  // exists: asked again
  shell.keyboard.answer("").answer("TEMP.BAT").press("x");   // the file itself exists too
  shell.keyboard.answer("C:\\BATS").answer("");              // no name: asked again
  shell.keyboard.answer("C:\\BATS").answer("X.BAT");         // joined as typed: C:\BATSX.BAT
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
  EXPECT_EQ(shell.dos.contents("C:\\WORK\\TAKEN.BAT"), "theirs");
  EXPECT_EQ(shell.dos.contents("C:\\BATSX.BAT"), "CLS\r\n\r\n");
  bool shown = false;
  for (size_t wait = 0; wait < shell.keyboard.waits(); ++wait) {
    const Screen& s = shell.keyboard.screenAtWait(wait);
    if (textAt(s, 22, 1, 19) == "Name already exists") shown = true;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
}

TEST(BatchFileMaker, AnotherKeyBeepsSweepsAndShowsTheMenuAgain) {
  MakerShell shell;
  // Alt+N arrives as the scan code 49, the code of the digit 1: an extended key is no choice.
  shell.keyboard.answer("ECHO 1").answer("").press("7 0 q Esc Enter F1");
  shell.keyboard.key(Key::scan('1')).press("6");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
  EXPECT_EQ(shell.speaker.bells, 7);
  EXPECT_EQ(shell.speaker.tones.size(), 7u * 66);
  EXPECT_FALSE(shell.dos.exists("C:\\WORK\\TEMP.BAT")) << "6 came through at the end";
  EXPECT_TRUE(
      matchesGolden(shell.keyboard.screenAtWait(shell.keyboard.waits() - 1), "batch_maker_menu"));
}

TEST(BatchFileMaker, FromTheBuilderAnotherKeyClosesTheFileAndReturns) {
  MakerShell shell;
  shell.keyboard.answer("PATH=C:\\DOS").answer("").press("x");
  EXPECT_EQ(shell.runStep([](Context& ctx) {
    runBatchFileMaker(ctx, "AUTOEXEC.BAT", MakerCaller::kStartUpFileBuilder);
  }),
            StepEnd::kReturned);
  EXPECT_EQ(shell.speaker.bells, 0);
  EXPECT_EQ(shell.speaker.tones.size(), 66u);
  EXPECT_FALSE(shell.dos.anyFileOpen());
  EXPECT_EQ(shell.dos.contents("C:\\WORK\\AUTOEXEC.BAT"), "PATH=C:\\DOS\r\n\r\n");
  EXPECT_FALSE(shell.dos.exists("C:\\WORK\\TEMP.BAT"));
}

// The batch file changes the current drive and directory while it runs: the rename (choice 3)
// or the deletion (choice 4) after it still acts on the folder the file was made in, not on
// \WORK\TEMP.BAT of the other drive.
TEST(BatchFileMaker, ABatchFileThatChangesFolderDoesNotMoveTheRenameOrTheDeletion) {
  for (const char* choice : {"3", "4"}) {
    MakerShell shell;
    shell.dos.addDrive('D');
    shell.dos.addFile("D:\\WORK\\TEMP.BAT", "someone else's");
    shell.runner.on_run = [&](const std::string&) {
      shell.dos.setCurrentDrive('D');
      shell.dos.changeDirectory("D:\\WORK");
    };
    shell.keyboard.answer("D:").answer("").press(choice);
    if (*choice == '3') shell.keyboard.answer("").answer("SAVED.BAT");
    EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu) << choice;
    EXPECT_FALSE(shell.dos.exists("C:\\WORK\\TEMP.BAT")) << choice;
    EXPECT_EQ(shell.dos.contents("D:\\WORK\\TEMP.BAT"), "someone else's") << choice;
    if (*choice == '3') {
      EXPECT_EQ(shell.dos.contents("C:\\WORK\\SAVED.BAT"), "D:\r\n\r\n");
      EXPECT_FALSE(shell.dos.exists("D:\\WORK\\SAVED.BAT"));
    }
  }
}

// In the root the empty path answer is the root itself: the file is saved as C:\RUNME.BAT.
TEST(BatchFileMaker, AnEmptyPathInTheRootSavesInTheRoot) {
  TestShell shell;
  shell.keyboard.answer("CLS").answer("").press("1").answer("").answer("RUNME.BAT");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
  EXPECT_EQ(shell.dos.contents("C:\\RUNME.BAT"), "CLS\r\n\r\n");
  EXPECT_FALSE(shell.dos.exists("C:\\TEMP.BAT"));
}

// The existence test looks only in the current folder; a name that exists in the folder of the
// path answer is never replaced: the rename fails through the error trap and both files stay.
TEST(BatchFileMaker, TheRenameNeverReplacesAFileElsewhere) {
  MakerShell shell;
  shell.dos.addDirectory("C:\\BATS");
  shell.dos.addFile("C:\\BATS\\X.BAT", "theirs");
  shell.keyboard.answer("CLS").answer("").press("1").answer("C:\\BATS\\").answer("X.BAT");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kTrapped);
  EXPECT_EQ(shell.dos.contents("C:\\BATS\\X.BAT"), "theirs");
  EXPECT_EQ(shell.dos.contents("C:\\WORK\\TEMP.BAT"), "CLS\r\n\r\n");
}

// One entry takes 5000 lines and no more: after the 5000th, not empty, the menu comes at once,
// so the next key is a choice and not line 5001.
TEST(BatchFileMaker, AnEntryEndsAfterLine5000) {
  MakerShell shell;
  shell.keyboard.unwatch();
  std::string bytes;
  for (int line = 1; line <= 5000; ++line) {
    shell.keyboard.answer("R");
    bytes += "R\r\n";
  }
  shell.keyboard.press("1").answer("").answer("LONG.BAT");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_EQ(shell.dos.contents("C:\\WORK\\LONG.BAT"), bytes);
}

// A full disk while the lines are written goes through the error trap; nothing is saved.
TEST(BatchFileMaker, AFailedWriteIsTrapped) {
  MakerShell shell;
  shell.dos.failWith("writeToFile", 39);
  shell.keyboard.answer("ECHO lost").answer("").press("1").answer("").answer("KEPT.BAT");
  EXPECT_EQ(shell.runStep(createBatAndRunIt), StepEnd::kTrapped);
  EXPECT_FALSE(shell.dos.exists("C:\\WORK\\KEPT.BAT"));
  EXPECT_FALSE(shell.dos.anyFileOpen());
}

}  // namespace
}  // namespace tf
