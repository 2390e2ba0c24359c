// The built tallyforge in an 80x25 pseudo-terminal: the Main Menu as the user sees it, a few
// moves, and the ways out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "harness.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string blanks(int n) { return std::string(n, ' '); }

const std::string kTitles =
    "    Commands I  Commands II  Zip/Arc Files  System Stats  Help Me  Exit ";

class MainMenuE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = drive_.path(); }

  Session start(StartOptions options = {}) {
    options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    return s;
  }

  // Cells [from, to] of a row are all (or none) in reverse video.
  static bool reversedRun(const Session& s, int row, int from, int to, bool reversed = true) {
    for (int c = from; c <= to; ++c) {
      if (s.screen().reversed(row, c) != reversed) return false;
    }
    return true;
  }

  TemporaryDrive drive_{"tf-e2e"};
  fs::path dir_;
};

// The terminal shows the very screens the unit tests hold in their golden files: cell for cell,
// in normal and reverse video. Each is waited for, then compared (the comparison names the
// differing rows).
TEST_F(MainMenuE2eTest, ScreensAreTheGoldenScreensOfTheUnitTests) {
  auto expectShows = [](Session& s, const std::string& golden) {
    s.waitUntil([&] { return static_cast<bool>(matchesGolden(s.screen(), golden)); });
    EXPECT_TRUE(matchesGolden(s.screen(), golden));
  };
  {
    Session s = start();  // in the root of C:
    expectShows(s, "main_menu_1_commands_i_root");
  }
  fs::create_directories(dir_ / "UTILS");
  StartOptions in_utils;
  in_utils.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
  in_utils.cwd = (dir_ / "UTILS").string();
  Session s = Session::start(tallyforgePath(), std::move(in_utils));
  const char* menus[] = {"main_menu_1_commands_i",    "main_menu_2_commands_ii",
                         "main_menu_3_zip_arc_files", "main_menu_4_system_stats",
                         "main_menu_5_help_me",       "main_menu_6_exit"};
  for (const char* menu : menus) {
    expectShows(s, menu);
    s.send(keys::kRight);
  }
  // Back on Commands I, the help pages of Help Me's first item, then the method screen of ARC.
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  s.send("h1");
  expectShows(s, "help_compressing_1");
  s.send(" ");
  expectShows(s, "help_compressing_2");
  s.send(" ");
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  s.send("z1");
  ASSERT_TRUE(s.waitUntil([&] {  // the answer prompt of the method question waits
    return s.screen().cursorRow() == 19 && s.screen().cursorCol() == 16 &&
           s.screen().cursorVisible();
  })) << s.screen().dump();
  s.send("arc\r");
  expectShows(s, "method_arc");
  s.send(keys::kEsc);
}

TEST_F(MainMenuE2eTest, RightAndDownMoveWhatTheyShould) {
  Session s = start();
  const VirtualTerminal& t = s.screen();
  s.send(keys::kRight);
  // The description line is the last row of the move's frame: the rest stands above it.
  ASSERT_TRUE(s.waitForRow(25, blanks(26) + " More usful system commands " + blanks(26)))
      << t.dump();
  EXPECT_EQ(t.rowText(4),
            blanks(10) + "┌─────┘" + blanks(11) + "└" + repeat("─", 12) + "┐" + blanks(38));
  EXPECT_EQ(t.rowText(5), blanks(10) + "│1.  Move File(s)              │" + blanks(38));
  EXPECT_EQ(t.rowText(11), blanks(10) + "└" + repeat("─", 30) + "┘" + blanks(38));
  for (int r = 12; r <= 14; ++r) EXPECT_EQ(t.rowText(r), blanks(80)) << "old box row " << r;
  EXPECT_TRUE(reversedRun(s, 2, 2, 16));          // Commands I back in the bar's colours
  EXPECT_TRUE(reversedRun(s, 2, 17, 29, false));  // Commands II stands out
  EXPECT_TRUE(reversedRun(s, 5, 12, 40));
  EXPECT_EQ(t.rowText(25), blanks(26) + " More usful system commands " + blanks(26));

  s.send(keys::kDown);
  ASSERT_TRUE(s.waitUntil([&] {
    return s.screen().reversed(6, 12) && !s.screen().reversed(5, 12);
  })) << t.dump();
  EXPECT_TRUE(reversedRun(s, 5, 12, 40, false));
  EXPECT_TRUE(reversedRun(s, 6, 12, 40));
  EXPECT_EQ(t.rowText(6), blanks(10) + "│2.  Copy File(s)              │" + blanks(38));
}

TEST_F(MainMenuE2eTest, NoColourShowsPlainAndReverseVideo) {
  StartOptions options;
  options.env["NO_COLOR"] = "1";
  Session s = start(options);
  EXPECT_TRUE(reversedRun(s, 1, 1, 80));
  EXPECT_TRUE(reversedRun(s, 5, 2, 30));
  EXPECT_TRUE(reversedRun(s, 25, 1, 79));
  EXPECT_TRUE(s.screen().plainAttributes(5, 31));  // normal video is the terminal's own colours
  EXPECT_TRUE(s.screen().plainAttributes(22, 1));
  EXPECT_NE(s.output().find("\x1b[7m"), std::string::npos);
  EXPECT_EQ(s.output().find("37;40"), std::string::npos);
}

// Keys the menu bar does not use, as terminals send them: function keys, Alt combinations
// (Alt-Backspace and Alt-Enter begin with ESC but are no Escape), broken and runaway sequences
// and invalid UTF-8. Nothing is drawn, nothing ends, and Enter still picks View Directory.
TEST_F(MainMenuE2eTest, KeysItDoesNotUseLeaveNoMark) {
  // What one Down sends, on a menu that got nothing else.
  Session plain = start();
  plain.mark();
  plain.send(keys::kDown);
  // The frame's last cell: the end of item 2's highlight.
  ASSERT_TRUE(plain.waitUntil([&] { return plain.screen().reversed(6, 30); }));
  const std::string down_alone =
      plain.output().substr(plain.output().size() - plain.bytesSinceMark());

  Session s = start();
  s.mark();
  s.send("\x1bOP\x1b[15~\x1b[24~\x1b[2~\x1b[1;5P\x1b[[A");  // F1 F5 F12 Ins Ctrl-F1 linux F1
  s.send("\x1b\x7f\x1b\r\x1bx");                            // Alt-Backspace, Alt-Enter, Alt-x
  s.send("\x1b[" + std::string(60, '3') + "~");             // runaway: its digits are no items
  s.send("\x1b[99~\x1b[<0;3;4M\x1b[?1;2c\x1b[1\x1b[5q");    // unknown, mouse, answer, broken
  s.send("\xff\xfe\xc3\x28\x80");                           // invalid UTF-8
  s.send(keys::kDown);
  // The keys before Down drew nothing: all that was sent is what Down alone sends.
  ASSERT_TRUE(s.waitUntil([&] { return s.screen().reversed(6, 30); })) << s.screen().dump();
  EXPECT_EQ(s.output().substr(s.output().size() - s.bytesSinceMark()), down_alone)
      << s.screen().dump();
  s.send(keys::kUp);
  ASSERT_TRUE(s.waitUntil([&] { return s.screen().reversed(5, 30); })) << s.screen().dump();
  s.send("\r");
  EXPECT_TRUE(s.waitForText("Enter the Directory to VIEW or ENTER for current"))
      << s.screen().dump();
}

// xterm's SGR report of a left click (press and release) at a row and column.
std::string click(int row, int col) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// The mouse: a click on a title pulls its menu down, the wheel moves the highlight, a click on
// an item runs it, a click on a key-wait screen is the key. The terminal reports the mouse only
// while the menu or a key-wait screen waits: not while a child program runs, not after the end.
TEST_F(MainMenuE2eTest, TheMouseChoosesAndTheKeyWaitTakesAClick) {
  Session s = start();
  const VirtualTerminal& t = s.screen();
  ASSERT_TRUE(s.waitUntil([&] { return t.mouseReports(); })) << "mouse reports never asked for";
  s.send(click(2, 62));  // on "Help Me" (columns 59 to 67)
  ASSERT_TRUE(s.waitForText(" Get some much needed help ")) << t.dump();
  s.send("\x1b[<65;1;1M");  // the wheel, one turn down
  ASSERT_TRUE(s.waitUntil([&] { return t.reversed(6, 47); })) << t.dump();
  s.send(click(7, 60));  // item 3, "What is Needed"
  ASSERT_TRUE(s.waitForText("Press any key")) << t.dump();
  ASSERT_TRUE(s.waitUntil([&] { return t.mouseReports(); })) << t.dump();
  const std::string first_page = t.dump();
  s.send(click(12, 40));  // a click turns the page as a key does
  ASSERT_TRUE(s.waitUntil([&] { return t.dump() != first_page; })) << t.dump();
  ASSERT_TRUE(s.waitForText("Would you like to create a custom AUTOEXEC.BAT file")) << t.dump();
  s.send("n");
  ASSERT_TRUE(waitForMainMenu(s)) << t.dump();

  // Shell to Dos by the mouse: the interpreter gets a terminal that reports no mouse.
  s.send(click(2, 70));
  ASSERT_TRUE(s.waitForText("Shell to Dos")) << t.dump();
  s.send(click(5, 50));
  ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << t.dump();
  EXPECT_FALSE(t.mouseReports());
  s.send("EXIT\r");
  ASSERT_TRUE(waitForMainMenu(s)) << t.dump();
  ASSERT_TRUE(s.waitUntil([&] { return t.mouseReports(); })) << t.dump();
  s.send(keys::kEsc);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.restoreProblems(), "");
}

// TALLYFORGE_MOUSE=off: the terminal is never asked for mouse reports, and a report that comes
// anyway does nothing.
TEST_F(MainMenuE2eTest, MouseOffAsksForNoReports) {
  StartOptions options;
  options.env["TALLYFORGE_MOUSE"] = "off";
  Session s = start(options);
  s.send(click(2, 62));
  s.send(keys::kRight);
  ASSERT_TRUE(s.waitForText(" More usful system commands ")) << s.screen().dump();
  EXPECT_FALSE(s.screen().mouseReports());
  EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos);
}

TEST_F(MainMenuE2eTest, EscEndsWithCodeZeroAndTheTerminalAsFound) {
  Session s = start();
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

// On a terminal without an alternate screen (the Linux console, a serial line) both ways out,
// ESC and the Exit item, leave the screen blank rather than the Main Menu on it.
TEST_F(MainMenuE2eTest, LeavingClearsTheScreenOfATerminalWithoutAnAlternateScreen) {
  for (bool by_item : {false, true}) {
    const char* name = by_item ? "the Exit item" : "ESC";
    StartOptions options;
    options.alternate_screen = false;
    Session s = start(options);
    ASSERT_FALSE(s.screen().altScreen());
    if (by_item) {
      for (int i = 0; i < 5; ++i) s.send(keys::kRight);
      ASSERT_TRUE(s.waitForText("Exit - or just press ESC key")) << s.screen().dump();
      s.send(std::string(keys::kDown) + keys::kEnter);
    } else {
      s.send(keys::kEsc);
    }
    auto end = s.waitForExit();
    ASSERT_TRUE(end) << name;
    EXPECT_EQ(end->code, 0) << name;
    for (int r = 1; r <= 25; ++r)
      EXPECT_EQ(s.screen().rowText(r), blanks(80)) << name << " row " << r;
    EXPECT_EQ(s.restoreProblems(), "") << name;
  }
}

// A drive map that cannot be used ends the program with a message before the terminal is taken;
// the default map would have put C: on the host's root.
TEST_F(MainMenuE2eTest, UnusableDriveMapIsRefusedBeforeAnythingIsDrawn) {
  const std::string maps[] = {"C=relative", "C=" + (dir_ / "missing").string(), "C"};
  for (const std::string& map : maps) {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = map;
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    auto end = s.waitForExit();
    ASSERT_TRUE(end) << map;
    EXPECT_TRUE(end->exited) << map;
    EXPECT_EQ(end->code, 1) << map;
    EXPECT_NE(s.output().find("tallyforge: TALLYFORGE_DRIVES: "), std::string::npos) << map;
    EXPECT_EQ(s.output().find("\x1b[?1049h"), std::string::npos) << map;  // never taken
  }
}

TEST_F(MainMenuE2eTest, SigtermRestoresTheTerminal) {
  Session s = start();
  s.signal(SIGTERM);
  auto end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal, SIGTERM);
  EXPECT_EQ(s.restoreProblems(), "");
}

TEST_F(MainMenuE2eTest, ResizeBelowTheMinimumAndBack) {
  Session s = start();
  s.resize(24, 80);
  ASSERT_TRUE(s.waitForText("80x24.")) << s.screen().dump();
  s.resize(25, 80);
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  EXPECT_EQ(s.screen().rowText(3), "└" + repeat("─", 78) + "┘");
  EXPECT_EQ(s.screen().rowText(5), "│1.  View Directory            │" + blanks(48));
  EXPECT_TRUE(reversedRun(s, 5, 2, 30));
  s.send(keys::kRight);  // still working
  EXPECT_TRUE(s.waitForText(" More usful system commands ")) << s.screen().dump();
}

}  // namespace
}  // namespace tf::e2e
