#include "core/screen_steps.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::StepEnd;
using testing::TestShell;
using testing::textAt;
using testing::videoIs;

struct AnswerCase {
  const char* line;
  std::optional<std::string> answer;  // nullopt: "Redo from start"
};

TEST(ParseAnswer, Rules) {
  const AnswerCase cases[] = {
      {"", ""},
      {"   ", ""},
      {"  C:\\UTILS  ", "C:\\UTILS"},
      {"\t \tx", "x"},
      {"A,B", std::nullopt},
      {"A,", std::nullopt},
      {"\"A,B\"", "A,B"},
      {"\"A,B\"   ", "A,B"},
      {"  \"  x  \"", "  x  "},
      {"\"A\"B", std::nullopt},
      {"\"no end", "no end"},
      {"my file.txt  ", "my file.txt"},
      {"\"\"", ""},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(parseAnswer(c.line), c.answer) << c.line;
}

TEST(PromptBox, CoversRows17To21FromColumn1AndNothingElse) {
  TestShell shell;
  for (int row = 1; row <= 25; ++row) {
    shell.screen.moveTo(row, 1);
    shell.screen.write(std::string(80, 'x'));
  }
  drawPromptBox(shell.ctx);
  const std::string blanks(10, ' ');
  EXPECT_EQ(textAt(shell.screen, 17, 1, 68), blanks + "\xC9" + std::string(56, '\xCD') + "\xBB");
  EXPECT_EQ(textAt(shell.screen, 18, 1, 68), blanks + "\xBA" + std::string(56, ' ') + "\xBA");
  EXPECT_EQ(textAt(shell.screen, 19, 1, 68), blanks + "\xBA" + std::string(56, '\xB0') + "\xBA");
  EXPECT_EQ(textAt(shell.screen, 20, 1, 68), blanks + "\xBA" + std::string(56, ' ') + "\xBA");
  EXPECT_EQ(textAt(shell.screen, 21, 1, 68), blanks + "\xC8" + std::string(56, '\xCD') + "\xBC");
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(textAt(shell.screen, row, 69, 12), "xxxxxxxxxxxx");
  EXPECT_EQ(shell.screen.rowText(16), std::string(80, 'x'));
  EXPECT_EQ(shell.screen.rowText(22), std::string(80, 'x'));
  EXPECT_EQ(shell.screen.row(), 22);
  EXPECT_EQ(shell.screen.col(), 1);
}

TEST(AskQuestion, ShowsQuestionAndEchoesAnswer) {
  TestShell shell;
  shell.keyboard.answer("  C:\\UTILS  ");
  EXPECT_EQ(askQuestion(shell.ctx, "Which directory?", 30, "==> "), "C:\\UTILS");
  EXPECT_EQ(textAt(shell.screen, 18, 30, 16), "Which directory?");
  EXPECT_EQ(textAt(shell.screen, 19, 12, 16), "==>   C:\\UTILS  ");
  EXPECT_EQ(shell.screen.row(), 20);
}

TEST(AskQuestion, SecondQuestionWipesTheFirst) {
  TestShell shell;
  shell.keyboard.answer("first answer").answer("");
  askQuestion(shell.ctx, "A long first question here", 20, "==> ");
  EXPECT_EQ(askQuestion(shell.ctx, "Second?", 35, "==> "), "");
  EXPECT_EQ(textAt(shell.screen, 18, 11, 58),
            "\xBA" + std::string(23, ' ') + "Second?" + std::string(26, ' ') + "\xBA");
  EXPECT_EQ(textAt(shell.screen, 19, 12, 20), "==> " + std::string(16, '\xB0'));
}

TEST(AskQuestion, RefusedLineSaysRedoFromStartAndAsksAgain) {
  TestShell shell;
  shell.keyboard.answer("A,B").answer("\"A,B\"");
  EXPECT_EQ(askQuestion(shell.ctx, "Name?", 30, "==> "), "A,B");
  EXPECT_EQ(textAt(shell.screen, 19, 12, 7), "==> A,B");
  EXPECT_EQ(textAt(shell.screen, 21, 1, 15), "Redo from start");
  EXPECT_EQ(textAt(shell.screen, 22, 1, 9), "==> \"A,B\"");
}

TEST(AskForKey, ShowsPromptAndTakesOneKeyWithoutEcho) {
  TestShell shell;
  shell.keyboard.press("y");
  EXPECT_EQ(askForKey(shell.ctx, "Sure?", 33), Key::character('y'));
  EXPECT_EQ(textAt(shell.screen, 18, 33, 5), "Sure?");
  EXPECT_EQ(textAt(shell.screen, 19, 12, 5), "==> \xB0");
  EXPECT_EQ(shell.screen.col(), 16);

  shell.keyboard.press("n");
  EXPECT_EQ(askForKey(shell.ctx, "Sure?", 33, "Y/N ==> ", true), Key::character('n'));
  EXPECT_EQ(textAt(shell.screen, 19, 12, 9), "Y/N ==> \xB0");
  EXPECT_EQ(shell.screen.row(), 20);
  EXPECT_EQ(shell.screen.col(), 1);
}

TEST(KeyWaitReturn, ReverseTextOneKeyThenMainMenu) {
  TestShell shell;
  shell.keyboard.press("x");
  EXPECT_EQ(shell.runStep(keyWaitReturn), StepEnd::kMainMenu);
  EXPECT_EQ(textAt(shell.screen, 23, 29, 25), "Press any key to continue");
  EXPECT_TRUE(videoIs(shell.screen, 23, 29, 25, video::kReverse));
  EXPECT_EQ(shell.screen.attribute(), video::kNormal);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_EQ(shell.runStep([](Context&) { directReturn(); }), StepEnd::kMainMenu);
}

// A key-wait screen takes a click as its key: the press goes on, and its release, or the wheel,
// before it, do not; a key still does. Each pause takes exactly one.
TEST(KeyWaitReturn, AClickIsTheKey) {
  TestShell shell;
  shell.keyboard.mouse({MouseEvent::Kind::kRelease, MouseEvent::Button::kLeft, 3, 3})
      .wheel(true)
      .click(10, 10);
  EXPECT_EQ(shell.runStep(keyWaitReturn), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 1u);  // the click's release, for the next wait to drop
  shell.keyboard.press("Right").click(1, 1).press("q");
  keyPause(shell.ctx, "Press any key when ready");
  highlightedKeyPause(shell.ctx, 24, "Press any key to continue");
  EXPECT_EQ(shell.keyboard.keysLeft(), 2u);
}

TEST(KeyPauses, NormalAndHighlighted) {
  TestShell shell;
  shell.keyboard.press("a b");
  keyPause(shell.ctx, "Press any key when ready");
  EXPECT_EQ(textAt(shell.screen, 23, 29, 24), "Press any key when ready");
  EXPECT_TRUE(videoIs(shell.screen, 23, 29, 24, video::kNormal));
  highlightedKeyPause(shell.ctx, 21, "Press any key to Continue");
  EXPECT_EQ(textAt(shell.screen, 21, 29, 25), "Press any key to Continue");
  EXPECT_TRUE(videoIs(shell.screen, 21, 29, 25, video::kReverse));
  EXPECT_EQ(shell.screen.attribute(), video::kNormal);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
}

TEST(ReverseVideoLine, WritesWithLineEndThenNormal) {
  TestShell shell;
  shell.screen.moveTo(12, 40);
  reverseVideoLine(shell.ctx, "PKZIP ");
  EXPECT_TRUE(videoIs(shell.screen, 12, 40, 6, video::kReverse));
  EXPECT_TRUE(videoIs(shell.screen, 12, 46, 1, video::kNormal));
  EXPECT_EQ(shell.screen.row(), 13);
  EXPECT_EQ(shell.screen.col(), 1);
  EXPECT_EQ(shell.screen.attribute(), video::kNormal);
}

TEST(TimedPause, WaitsWholeSecondsAndKeepsTheKey) {
  TestShell shell;
  shell.keyboard.timeout().press("k");
  timedPause(shell.ctx, 4);
  timedPause(shell.ctx, 4);
  ASSERT_EQ(shell.keyboard.timedWaits().size(), 2u);
  EXPECT_EQ(shell.keyboard.timedWaits()[0], std::chrono::milliseconds(4000));
  EXPECT_EQ(shell.keyboard.keysLeft(), 1u);  // kept for the next key wait
  EXPECT_EQ(shell.keyboard.waitKey(), Key::character('k'));
}

TEST(CurrentPathRoutine, RootAndSubDirectory) {
  TestShell shell;
  CurrentPath root = currentPath(shell.ctx);
  EXPECT_EQ(root.drive, "C:");
  EXPECT_EQ(root.directory, "\\");
  EXPECT_EQ(root.path, "C:\\");
  shell.dos.addDirectory("C:\\UTILS\\UNARC");
  ASSERT_EQ(shell.dos.changeDirectory("\\utils\\unarc"), 0);
  CurrentPath sub = currentPath(shell.ctx);
  EXPECT_EQ(sub.drive, "C:");
  EXPECT_EQ(sub.directory, "\\UTILS\\UNARC");
  EXPECT_EQ(sub.path, "C:\\UTILS\\UNARC");
}

TEST(Trapped, OnlyFailuresUnwind) {
  TestShell shell;
  EXPECT_EQ(shell.runStep([](Context&) { trapped(0); }), StepEnd::kReturned);
  EXPECT_EQ(shell.runStep([](Context&) { trapped(3); }), StepEnd::kTrapped);
  EXPECT_EQ(shell.trapped_error, 3);
}

}  // namespace
}  // namespace tf
