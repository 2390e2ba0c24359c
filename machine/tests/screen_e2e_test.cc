// A full-screen program at a terminal: what it draws through video memory and the BIOS shows
// cell by cell (colours too), keys arrive with their PC scan codes, and the terminal comes back
// whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

tf::e2e::Session startScreen(const tf::e2e::TemporaryDrive& drive) {
  fs::copy_file(fixture("SCREEN.COM"), drive.path() / "SCREEN.COM");
  tf::e2e::StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + drive.path().string();
  options.cwd = drive.path();
  options.args = {(drive.path() / "SCREEN.COM").string()};
  options.alternate_screen = false;
  return tf::e2e::Session::start(MACHINE_PROGRAM, options);
}

TEST(FullScreen, DrawsVideoMemoryAndBiosOutputCellByCell) {
  tf::e2e::TemporaryDrive drive;
  tf::e2e::Session s = startScreen(drive);
  ASSERT_TRUE(s.waitForText("Press keys; Esc ends")) << s.screen().dump();
  ASSERT_TRUE(s.waitForKeyMode());
  EXPECT_EQ(s.screen().text(1, 31, 16), "Full-screen test");
  // The terminal's colour numbers are ECMA-48's (1 red, 4 blue; 8 and up the bright ones).
  tf::e2e::VirtualTerminal::Look title = s.screen().look(1, 1);
  EXPECT_EQ(title.foreground, 15);  // white
  EXPECT_EQ(title.background, 4);   // blue
  tf::e2e::VirtualTerminal::Look prompt = s.screen().look(3, 1);
  EXPECT_EQ(prompt.foreground, 11);  // yellow
  EXPECT_EQ(s.screen().text(25, 80, 1), "*");
  EXPECT_EQ(s.screen().look(25, 80).background, 1);  // red
  EXPECT_EQ(s.screen().rowText(2), std::string(80, ' '));
  EXPECT_EQ(s.screen().cursorRow(), 5);
  EXPECT_EQ(s.screen().cursorCol(), 1);
  s.send("\x1b");
  std::optional<tf::e2e::Exit> end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.screen().text(1, 31, 16), "Full-screen test") << "the screen stays as left";
  EXPECT_EQ(s.restoreProblems(), "");
}

// The keys DOS programs use, as the BIOS gives them: scan code and character.
TEST(FullScreen, KeysComeWithTheirScanCodes) {
  struct KeyCase {
    const char* bytes;
    const char* word;
  };
  const KeyCase cases[] = {
      {"a", "1E61"},         {"A", "1E41"},         {"\r", "1C0D"},        {"\x01", "1E01"},
      {"\x1bOP", "3B00"},    {"\x1b[21~", "4400"},  {"\x1b[A", "4800"},    {"\x1b[D", "4B00"},
      {"\x1b[6~", "5100"},   {" ", "3920"},         {"1", "0231"},         {"\t", "0F09"},
      {"\x1bx", "2D00"},     {"\x1b[15~", "3F00"},  {"\x7f", "0E08"},      {"\x1bq", "1000"},
      {"\x1b[1;5C", "7400"}, {"\x1b[1;5D", "7300"}, {"\x1b[5;5~", "8400"}, {"\x1b[1;5F", "7500"},
  };
  tf::e2e::TemporaryDrive drive;
  tf::e2e::Session s = startScreen(drive);
  ASSERT_TRUE(s.waitForText("Press keys; Esc ends")) << s.screen().dump();
  int row = 5;
  for (const KeyCase& c : cases) {
    ASSERT_TRUE(s.waitForKeyMode());
    s.send(c.bytes);
    EXPECT_TRUE(s.waitForRow(row, std::string("key ") + c.word)) << c.word << "\n"
                                                                 << s.screen().dump();
    ++row;
  }
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "");
}

tf::e2e::Session startProgram(const tf::e2e::TemporaryDrive& drive, const std::string& name) {
  fs::copy_file(fixture(name), drive.path() / name);
  tf::e2e::StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + drive.path().string();
  options.cwd = drive.path();
  options.args = {(drive.path() / name).string()};
  options.alternate_screen = false;
  return tf::e2e::Session::start(MACHINE_PROGRAM, options);
}

// Keys a program pushes into the BIOS's buffer (INT 16h 05h) are what DOS's console functions read
// at a terminal, extended keys as 0 and their scan code.
TEST(Keyboard, PushedKeysReachDosConsoleReads) {
  tf::e2e::TemporaryDrive drive;
  tf::e2e::Session s = startProgram(drive, "PUSHKEYS.COM");
  ASSERT_TRUE(s.waitForText("done")) << s.screen().dump();
  const char* rows[] = {
      "status -00FF", "x read 01 -0078",   "read 08 -0079",     "extended -0000", "then -003B",
      "ab",           "line length -0002", "after flush -0000", "direct -0071",   "done",
  };
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    EXPECT_EQ(s.screen().rowText(i + 1).substr(0, std::string(rows[i]).size()), rows[i])
        << s.screen().dump();
  }
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "");
}

// A program that hooks INT 09h reads each key's press and then its release from port 60h.
TEST(Keyboard, Int9HookSeesPressAndRelease) {
  tf::e2e::TemporaryDrive drive;
  tf::e2e::Session s = startProgram(drive, "KBHOOK.COM");
  ASSERT_TRUE(s.waitForText("hooked")) << s.screen().dump();
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("a");
  ASSERT_TRUE(s.waitForInputTaken());
  s.send("\x1b");
  ASSERT_TRUE(s.waitForText("scan codes")) << s.screen().dump();
  // Esc's release may come after the program has let go of INT 09h.
  EXPECT_TRUE(s.waitForText("scan codes 001E 009E 0001")) << s.screen().dump();
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "");
}

// The mouse from xterm's SGR reports: a press at column 11, row 3 is (80, 16).
TEST(Mouse, PressFromTheTerminalsReport) {
  tf::e2e::TemporaryDrive drive;
  tf::e2e::Session s = startProgram(drive, "MOUSE.COM");
  ASSERT_TRUE(s.waitForText("buttons -0002")) << s.screen().dump();
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("\x1b[<0;11;3M");
  ASSERT_TRUE(s.waitForText("presses")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("reset -FFFF"));
  EXPECT_TRUE(s.waitForText("x -0050"));
  EXPECT_TRUE(s.waitForText("y -0010"));
  EXPECT_TRUE(s.waitForText("presses -0001"));
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "") << "mouse reports are off again";
}

}  // namespace
}  // namespace machine::testing

namespace machine::testing {
namespace {

// From the shell's "Issue a DOS command": the program draws its screen, takes keys, ends, and
// the shell's menu comes back whole.
TEST(FullScreen, FromTheShellAndBackToItsMenu) {
  tf::e2e::TemporaryDrive drive;
  tf::e2e::TemporaryDrive home;
  fs::copy_file(fixture("SCREEN.COM"), drive.path() / "SCREEN.COM");
  tf::e2e::StartOptions options;
  const std::string dos = fs::path(tf::e2e::tallyforgePath()).parent_path() / "dos";
  options.env["TALLYFORGE_DRIVES"] = "C=" + drive.path().string() + ";Z=" + dos;
  options.env["HOME"] = home.path().string();
  options.env["XDG_DATA_HOME"] = (home.path() / "data").string();
  options.cwd = drive.path().string();
  tf::e2e::Session s = tf::e2e::Session::start(tf::e2e::tallyforgePath(), options);
  ASSERT_TRUE(tf::e2e::waitForMainMenu(s)) << s.screen().dump();
  for (int i = 1; i < 8; ++i) s.send(tf::e2e::keys::kDown);
  s.send(tf::e2e::keys::kEnter);
  ASSERT_TRUE(s.waitForText("Enter one (1) legal DOS command and press ENTER"))
      << s.screen().dump();
  s.send(std::string("SCREEN") + tf::e2e::keys::kEnter);
  ASSERT_TRUE(s.waitForText("Press keys; Esc ends")) << s.screen().dump();
  EXPECT_EQ(s.screen().text(1, 31, 16), "Full-screen test");
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("\x1bOP");
  ASSERT_TRUE(s.waitForText("key 3B00")) << s.screen().dump();
  s.send(tf::e2e::keys::kEsc);
  ASSERT_TRUE(s.waitForText("Press any key to continue")) << s.screen().dump();
  s.send(" ");
  ASSERT_TRUE(tf::e2e::waitForMainMenu(s)) << s.screen().dump();
  s.send(tf::e2e::keys::kEsc);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "");
}

}  // namespace
}  // namespace machine::testing
