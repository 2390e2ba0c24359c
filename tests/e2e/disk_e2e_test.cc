// The disk and DOS commands of the built tallyforge in an 80x25 pseudo-terminal, with the real
// COMMAND.COM, FORMAT.COM and CHKDSK.COM: a floppy mapped to a fixture folder is formatted into
// a trash in a temporary home, CHKDSK reports known counts, DOS commands run, and the DOS clock
// set from the menu is the one a later Shell to Dos shows while the host clock stays put.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "doslib/host_clock_guard.h"
#include "doslib/volume_label.h"
#include "harness.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuReady = " Some very usful system commands ";
constexpr const char* kPressAnyKey = "Press any key to continue";

class DiskE2eTest : public ::testing::Test {
 protected:
  Session start(const std::map<std::string, std::string>& env = {}) {
    StartOptions options;
    // Z: holds the DOS programs (FORMAT.COM, CHKDSK.COM), on the interpreter's PATH.
    const std::string dos = fs::path(tallyforgePath()).parent_path() / "dos";
    options.env["TALLYFORGE_DRIVES"] =
        "C=" + drive_.path().string() + ";A=" + floppy_.path().string() + ";Z=" + dos;
    options.env["HOME"] = home_.path().string();
    options.env["XDG_DATA_HOME"] = (home_.path() / "data").string();
    options.env["TZ"] = "UTC";
    options.cwd = drive_.path().string();
    for (const auto& [name, value] : env) options.env[name] = value;
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    return s;
  }
  // From the Main Menu (menu 1, item 1 highlighted): item `item` of Commands I.
  static void choose(Session& s, int item) {
    for (int i = 1; i < item; ++i) s.send(keys::kDown);
    s.send(keys::kEnter);
  }
  static void reply(Session& s, const char* shown, const std::string& text) {
    ASSERT_TRUE(s.waitForText(shown)) << s.screen().dump();
    s.send(text);
  }
  static void backToMenu(Session& s) {
    ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
    s.send(" ");
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  }
  static bool anyRowHas(const Session& s, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
      if (s.screen().rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  static void end(Session& s) {
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    s.send(keys::kEsc);
    ASSERT_TRUE(s.waitForExit().has_value());
  }

  TemporaryDrive drive_{"tf-disk-e2e"};
  TemporaryDrive floppy_{"tf-disk-a"};
  TemporaryDrive home_{"tf-disk-home"};
};

TEST_F(DiskE2eTest, FormatMovesTheFloppysContentsIntoTheTrash) {
  fs::create_directories(floppy_.path() / "Letters");
  std::ofstream(floppy_.path() / "Letters" / "MUM.TXT") << "dear mum";
  std::ofstream(floppy_.path() / "BUDGET.WKS") << "figures";
  Session s = start();
  choose(s, 5);
  reply(s, "Which Drive do you wish to format?", "a");
  reply(s, "and press ENTER when ready...", keys::kEnter);
  reply(s, "Volume label (11 characters, ENTER for none)?", std::string("floppy") + keys::kEnter);
  reply(s, "Format another (Y/N)?", std::string("n") + keys::kEnter);
  // FORMAT's output is cleared before the key-wait return.
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  EXPECT_TRUE(s.waitUntil([&] {  // the whole frame, not only the row of the key wait
    for (int r = 1; r <= 25; ++r) {
      if (r != 23 && s.screen().rowText(r) != std::string(80, ' ')) return false;
    }
    return true;
  })) << s.screen().dump();
  backToMenu(s);
  end(s);

  EXPECT_TRUE(fs::is_empty(floppy_.path()));
  const fs::path trash = home_.path() / "data" / "Trash";
  std::ifstream letter(trash / "files" / "Letters" / "MUM.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letter), {}), "dear mum");
  EXPECT_TRUE(fs::exists(trash / "files" / "BUDGET.WKS"));
  std::ifstream record(trash / "info" / "BUDGET.WKS.trashinfo");
  std::string header, path;
  std::getline(record, header);
  std::getline(record, path);
  EXPECT_EQ(header, "[Trash Info]");
  EXPECT_EQ(path, "Path=" + (floppy_.path() / "BUDGET.WKS").string());
  EXPECT_EQ(dos::volumeLabel(floppy_.path().string()), "FLOPPY");
}

// FORMAT's refusals stay on the screen until a key, so the user learns that nothing was done and
// why; then the shell clears the screen for its key-wait return, as always after FORMAT.
TEST_F(DiskE2eTest, FormatsRefusalsAreShownUntilAKey) {
  struct Case {
    const char* key;
    bool floppy_is_home;
    const char* reason;
  };
  const Case cases[] = {
      {"b", false, "Invalid drive specification"},  // B: is not mapped
      {"a", true, "FORMAT refuses drive A: its folder "},
  };
  for (const Case& c : cases) {
    std::ofstream(floppy_.path() / "KEEP.TXT") << "kept";
    std::map<std::string, std::string> env;
    if (c.floppy_is_home) env["HOME"] = floppy_.path().string();
    Session s = start(env);
    choose(s, 5);
    reply(s, "Which Drive do you wish to format?", c.key);
    ASSERT_TRUE(s.waitForCursorAfter("Press any key to continue . . .")) << s.screen().dump();
    EXPECT_TRUE(anyRowHas(s, c.reason)) << s.screen().dump();
    ASSERT_TRUE(s.waitForKeyMode()) << s.screen().dump();
    s.send(" ");
    ASSERT_TRUE(s.waitUntil([&] {
      return s.screen().text(23, 29, 25) == kPressAnyKey && !anyRowHas(s, c.reason);
    })) << s.screen().dump();
    backToMenu(s);
    end(s);
    EXPECT_TRUE(fs::exists(floppy_.path() / "KEEP.TXT")) << c.key;
  }
}

TEST_F(DiskE2eTest, ChkdskReportsTheDrivesCounts) {
  fs::create_directories(drive_.path() / "Work");
  std::ofstream(drive_.path() / "Work" / "A.TXT") << "abc";
  std::ofstream(drive_.path() / "B.TXT") << "b";
  std::ofstream(drive_.path() / ".profile") << "p";
  Session s = start();
  choose(s, 7);
  reply(s, "What drive do you wish to check", "c");
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " bytes in 1 hidden files")) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " bytes in 1 directories")) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " bytes in 2 user files")) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " bytes available on disk")) << s.screen().dump();
  backToMenu(s);
  end(s);
}

TEST_F(DiskE2eTest, ChkdskWithAFunctionKeyChecksTheCurrentDriveAndLeavesNothingBehind) {
  Session s = start();
  choose(s, 7);
  // F1 is one keystroke of two characters, a zero first: the interpreter's line ends there, so
  // "CHKDSK " checks the current drive, and no part of the key answers the next question.
  reply(s, "What drive do you wish to check", "\x1bOP");
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " bytes in 0 user files")) << s.screen().dump();
  // The key-wait still waits for its key: Right answers it, and the Main Menu comes on Commands
  // I. Had anything of F1 answered it, Right would have moved the menu to Commands II.
  ASSERT_TRUE(s.waitForClickableWait()) << s.screen().dump();
  s.send(keys::kRight);
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  end(s);
}

TEST_F(DiskE2eTest, IssueADosCommandRunsTheLineAndItsLongestForm) {
  std::ofstream(drive_.path() / "README.TXT") << "r";
  Session s = start();
  choose(s, 8);
  reply(s, "Enter one (1) legal DOS command and press ENTER", std::string("DIR /W") + keys::kEnter);
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, "README.TXT")) << s.screen().dump();
  EXPECT_TRUE(anyRowHas(s, " file(s) ")) << s.screen().dump();
  backToMenu(s);

  // 124 characters run; 125 are refused, and nothing runs.
  const std::string suffix = ">OUT.TXT";
  const std::string line124 = "ECHO " + std::string(124 - 5 - suffix.size(), 'x') + suffix;
  choose(s, 8);
  reply(s, "Enter one (1) legal DOS command and press ENTER", line124 + keys::kEnter);
  backToMenu(s);
  EXPECT_TRUE(fs::exists(drive_.path() / "OUT.TXT"));
  const std::string line125 = "ECHO " + std::string(125 - 5 - 9, 'y') + ">OUT2.TXT";
  choose(s, 8);
  reply(s, "Enter one (1) legal DOS command and press ENTER", line125 + keys::kEnter);
  ASSERT_TRUE(s.waitForText(" Error!  Error! ")) << s.screen().dump();
  ASSERT_TRUE(s.waitForClickableWait()) << s.screen().dump();  // the error screen's key wait
  s.send(" ");
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  EXPECT_FALSE(fs::exists(drive_.path() / "OUT2.TXT"));
  end(s);
}

TEST_F(DiskE2eTest, SetTimeAndDateIsWhatAShellToDosShowsAndTheHostClockStays) {
  dos::testing::HostClockGuard host_clock;
  // Twelve hours away from the host's time of day, and a date years away.
  const int hour = static_cast<int>((std::time(nullptr) / 3600 + 12) % 24);
  Session s = start();
  choose(s, 9);
  reply(s, "Enter the Current Time: HH:MM:SS", std::to_string(hour) + ":30" + keys::kEnter);
  reply(s, "Enter the Current Date: MM/DD/YY", std::string("7-8-33") + keys::kEnter);
  backToMenu(s);

  // Shell to Dos: Exit is the sixth menu, its first item.
  for (int i = 0; i < 5; ++i) s.send(keys::kRight);
  ASSERT_TRUE(s.waitForText("Shell to Dos")) << s.screen().dump();
  s.send(keys::kEnter);
  // Each line is typed once COMMAND.COM's prompt reads keys.
  auto atPrompt = [&](const std::string& line) {
    ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << s.screen().dump();
    ASSERT_TRUE(s.waitForKeyMode()) << s.screen().dump();
    s.send(line + keys::kEnter);
  };
  atPrompt("DATE");
  ASSERT_TRUE(s.waitForText("Current date is Fri 07-08-2033")) << s.screen().dump();
  ASSERT_TRUE(s.waitForCursorAfter("Enter new date (mm-dd-yy): ")) << s.screen().dump();
  s.send(keys::kEnter);
  atPrompt("TIME");
  const std::string shown_hour = (hour < 10 ? " " : "") + std::to_string(hour) + ":3";
  ASSERT_TRUE(s.waitForText("Current time is " + shown_hour)) << s.screen().dump();
  ASSERT_TRUE(s.waitForCursorAfter("Enter new time: ")) << s.screen().dump();
  s.send(keys::kEnter);
  atPrompt("EXIT");
  end(s);

  EXPECT_LT(std::time(nullptr), 1924992000) << "the host clock shows 2031 or later";
  EXPECT_EQ(host_clock.steppedNanoseconds(), 0);
}

// A wrong time and a wrong date: TIME's questions stay, and DATE's go on below them, where TIME
// left the cursor, as two lines run one after the other do at a DOS prompt.
TEST_F(DiskE2eTest, SetTimeAndDateShowTheirQuestionsOneBelowTheOther) {
  dos::testing::HostClockGuard host_clock;
  Session s = start();
  choose(s, 9);
  reply(s, "Enter the Current Time: HH:MM:SS", std::string("99") + keys::kEnter);
  reply(s, "Enter the Current Date: MM/DD/YY", std::string("13/45/99") + keys::kEnter);
  ASSERT_TRUE(s.waitForCursorAfter("Enter new time: ")) << s.screen().dump();
  s.send(keys::kEnter);
  ASSERT_TRUE(s.waitForCursorAfter("Enter new date (mm-dd-yy): ")) << s.screen().dump();
  s.send(keys::kEnter);
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  const VirtualTerminal& t = s.screen();
  EXPECT_EQ(t.rowText(1).substr(0, 12), "Invalid time") << t.dump();
  EXPECT_EQ(t.rowText(2).substr(0, 16), "Enter new time: ") << t.dump();
  EXPECT_EQ(t.rowText(3).substr(0, 12), "Invalid date") << t.dump();
  EXPECT_EQ(t.rowText(4).substr(0, 27), "Enter new date (mm-dd-yy): ") << t.dump();
  s.send(" ");
  end(s);
  EXPECT_EQ(host_clock.steppedNanoseconds(), 0);
}

}  // namespace
}  // namespace tf::e2e
