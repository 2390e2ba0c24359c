// Shell to Dos end to end: the built tallyforge in a pseudo-terminal, COMMAND.COM started from
// it, real commands typed at its prompt, and the Main Menu back after EXIT with the directory
// changed there still current.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/harness.h"
#include "tests/support/dos_drive.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTitles =
    "    Commands I  Commands II  Zip/Arc Files  System Stats  Help Me  Exit ";

class ShellToDosE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = drive_.path(); }

  Session start() {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    return s;
  }

  // Exit is the sixth menu; its first item is Shell to Dos. Back at the DOS prompt once the
  // interpreter waits for a line there.
  static void shellToDos(Session& s) {
    for (int i = 0; i < 5; ++i) s.send(keys::kRight);
    ASSERT_TRUE(s.waitForText("Shell to Dos")) << s.screen().dump();
    s.send(keys::kEnter);
    ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << s.screen().dump();
  }

  // Types at a prompt once COMMAND.COM reads keys there: before that, the terminal would echo
  // them and the line editor echo them again.
  static void typeAtPrompt(Session& s, const std::string& bytes) {
    ASSERT_TRUE(s.waitForKeyMode()) << s.screen().dump();
    s.send(bytes);
  }

  // Sends `bytes` and waits for the next prompt, `prompt`: a command is typed only once the one
  // before it has ended.
  static bool sendUntilPrompt(Session& s, const std::string& bytes,
                              const std::string& prompt = "C:\\>") {
    size_t from = s.output().size();
    s.send(bytes);
    return s.waitUntil([&] {
      return s.output().find("\n" + prompt, from) != std::string::npos &&
             s.waitForCursorAfter(prompt, std::chrono::milliseconds(0));
    });
  }
  static bool command(Session& s, const std::string& line, const std::string& prompt = "C:\\>") {
    if (!s.waitForKeyMode()) return false;
    return sendUntilPrompt(s, line + keys::kEnter, prompt);
  }

  // The whole Main Menu drawn again after the interpreter ended (what the DOS session wrote
  // scrolled the old one away).
  static bool backAtTheMainMenu(Session& s) {
    return s.waitUntil([&] {
      const VirtualTerminal& t = s.screen();
      return t.altScreen() && t.rowText(2) == "│" + kTitles + std::string(6, ' ') + "│" &&
             t.rowText(5) == "│1.  View Directory            │" + std::string(48, ' ') &&
             t.rowText(25) ==
                 std::string(23, ' ') + " Some very usful system commands " + std::string(24, ' ');
    });
  }

  // Some row shows exactly `text` (the output of a command, not the echo of the typed line).
  static bool waitForLine(Session& s, const std::string& text) {
    return s.waitUntil([&] {
      for (int r = 1; r <= 25; ++r) {
        if (s.screen().rowText(r) == text + std::string(80 - text.size(), ' ')) return true;
      }
      return false;
    });
  }

  TemporaryDrive drive_{"tf-interp-e2e"};
  fs::path dir_;
};

TEST_F(ShellToDosE2eTest, PromptCommandsAndBackToTheMainMenu) {
  std::ofstream(dir_ / "README.TXT") << "hello\r\n";
  std::ofstream(dir_ / "T.BAT") << "@ECHO OFF\r\nCOPY README.TXT %1 > NUL\r\nTYPE %1\r\n";
  Session s = start();
  shellToDos(s);
  ASSERT_TRUE(command(s, "MD WORK")) << s.screen().dump();
  ASSERT_TRUE(command(s, "DIR")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("bytes free")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("README   TXT         7")) << s.screen().dump();
  ASSERT_TRUE(command(s, "T COPY.TXT")) << s.screen().dump();
  EXPECT_TRUE(waitForLine(s, "hello")) << s.screen().dump();
  ASSERT_TRUE(command(s, "ls")) << s.screen().dump();
  EXPECT_TRUE(waitForLine(s, "COPY.TXT  README.TXT  T.BAT  WORK")) << s.screen().dump();
  ASSERT_TRUE(command(s, "CLS")) << s.screen().dump();
  ASSERT_TRUE(command(s, "CD WORK", "C:\\WORK>")) << s.screen().dump();
  typeAtPrompt(s, "EXIT\r");
  ASSERT_TRUE(backAtTheMainMenu(s)) << s.screen().dump();
  ASSERT_TRUE(s.waitForRow(23, "Logged Drive and Sub Directory is ==> C:\\WORK"))
      << s.screen().dump();
  const VirtualTerminal& t = s.screen();
  // The complete Main Menu, menu 1 selected, nothing of the DOS session left over.
  EXPECT_EQ(t.rowText(2), "│" + kTitles + std::string(6, ' ') + "│");
  EXPECT_EQ(t.rowText(5), "│1.  View Directory            │" + std::string(48, ' '));
  EXPECT_TRUE(t.reversed(5, 2));
  EXPECT_EQ(t.rowText(22), "Current Method to Compress files  ==> ZIP" + std::string(39, ' '));
  EXPECT_EQ(t.rowText(25),
            std::string(23, ' ') + " Some very usful system commands " + std::string(24, ' '));
  for (int r = 15; r <= 21; ++r) EXPECT_EQ(t.rowText(r), std::string(80, ' ')) << r;
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

TEST_F(ShellToDosE2eTest, CtrlCStopsAProgramButNotTheInterpreterNorTheShell) {
  Session s = start();
  shellToDos(s);
  typeAtPrompt(s, "sleep 30\r");
  ASSERT_TRUE(s.waitForProcess("sleep")) << s.screen().dump();
  ASSERT_TRUE(sendUntilPrompt(s, "\x03")) << s.screen().dump();  // Ctrl-C, no Enter
  ASSERT_TRUE(command(s, "ECHO still here")) << s.screen().dump();
  EXPECT_TRUE(waitForLine(s, "still here")) << s.screen().dump();
  typeAtPrompt(s, "EXIT\r");
  ASSERT_TRUE(backAtTheMainMenu(s)) << s.screen().dump();
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_EQ(end->code, 0);
}

// Keys pasted at the Main Menu go where they were typed: the moves to Shell to Dos and its Enter
// to the menu, the command lines after them to COMMAND.COM; none comes back as a hot key (the
// E of "e1ver" would open Exit and its 1 end the program).
TEST_F(ShellToDosE2eTest, APastedShellToDosAndCommandsReachTheInterpreter) {
  Session s = start();
  std::string paste;
  for (int i = 0; i < 5; ++i) paste += keys::kRight;
  paste += "\rECHO e1ver\rEXIT\r";
  s.send(paste);
  // ECHO's output, then the Main Menu drawn again after EXIT.
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("\ne1ver\r") != std::string::npos; }))
      << s.screen().dump();
  ASSERT_TRUE(backAtTheMainMenu(s)) << s.screen().dump();
  ASSERT_TRUE(s.waitForInputTaken());
  // Nothing of the paste is left for the menu: Right, the next key, moves it from Commands I.
  ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  s.send(keys::kRight);
  EXPECT_TRUE(s.waitForText(" More usful system commands ")) << s.screen().dump();
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_EQ(end->code, 0);
}

// A full-screen program run from the DOS prompt leaves the alternate screen when it ends; the
// DOS session and then the Main Menu go back to it, and ESC leaves the user's own screen as it
// was before Tallyforge started.
TEST_F(ShellToDosE2eTest, AFullScreenProgramThenEscLeaveTheUsersScreenAsItWas) {
  std::ofstream(dir_ / "FULL.SH") << "printf '\\033[?1049h\\033[H\\033[2Jfull screen'\n"
                                     "printf '\\033[?1049l'\n";
  StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
  options.cwd = dir_.string();
  options.args = {"-c", "printf 'the user\\047s own text'; exec \"$0\"", tallyforgePath()};
  Session s = Session::start("/bin/sh", std::move(options));
  ASSERT_TRUE(s.waitForText(" Some very usful system commands ")) << s.screen().dump();
  shellToDos(s);
  ASSERT_TRUE(command(s, "sh FULL.SH")) << s.screen().dump();
  EXPECT_TRUE(s.output().find("full screen") != std::string::npos);
  EXPECT_TRUE(s.screen().altScreen()) << s.screen().dump();
  typeAtPrompt(s, "EXIT\r");
  ASSERT_TRUE(backAtTheMainMenu(s)) << s.screen().dump();
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_EQ(end->code, 0);
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_EQ(s.screen().rowText(1), "the user's own text" + std::string(61, ' '));
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(s.screen().rowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(s.restoreProblems(), "");
}

// Ctrl-Z at the DOS prompt stops the interpreter and the shell, and the user's shell continues
// them with fg; the terminal is still the interpreter's: its screen stays, and a long line wraps
// rather than being cut at column 80.
TEST_F(ShellToDosE2eTest, CtrlZAndFgUnderShellToDosLeaveTheTerminalToTheInterpreter) {
  StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
  options.cwd = dir_.string();
  // A shell with job control, as the user's: Tallyforge runs as its job, and once stopped is
  // brought back at once.
  options.args = {"-mc", "\"$0\"; echo job-stopped; fg", tallyforgePath()};
  Session s = Session::start("/bin/sh", std::move(options));
  ASSERT_TRUE(s.waitForText(" Some very usful system commands ")) << s.screen().dump();
  shellToDos(s);
  ASSERT_TRUE(command(s, "ECHO before the stop")) << s.screen().dump();
  typeAtPrompt(s, "\x1a");
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("job-stopped") != std::string::npos; }))
      << s.screen().dump();
  std::string long_text(120, 'w');
  ASSERT_TRUE(command(s, "ECHO " + long_text)) << s.screen().dump();
  int row = s.screen().cursorRow();
  EXPECT_EQ(s.screen().rowText(row - 3), long_text.substr(0, 80)) << s.screen().dump();
  EXPECT_EQ(s.screen().rowText(row - 2), long_text.substr(80) + std::string(40, ' '))
      << s.screen().dump();
  EXPECT_TRUE(waitForLine(s, "before the stop")) << s.screen().dump();
  EXPECT_TRUE(s.screen().altScreen());
  typeAtPrompt(s, "EXIT\r");
  ASSERT_TRUE(backAtTheMainMenu(s)) << s.screen().dump();
  s.send(keys::kEsc);
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

// In a terminal PAUSE goes on at one key and "Terminate batch job (Y/N)?" takes one key, as in
// DOS: neither waits for Enter.
TEST_F(ShellToDosE2eTest, PauseAndTerminateBatchJobTakeOneKey) {
  std::ofstream(dir_ / "P.BAT") << "@ECHO OFF\r\nPAUSE\r\nECHO went on\r\nPAUSE\r\nECHO last\r\n";
  StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
  options.cwd = dir_.string();
  Session s = Session::start(tf::support::dosProgram("COMMAND.COM"), std::move(options));
  ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << s.screen().dump();
  typeAtPrompt(s, "P\r");
  const char* pause = "Press any key to continue . . . ";
  ASSERT_TRUE(s.waitForCursorAfter(pause)) << s.screen().dump();
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("x");
  ASSERT_TRUE(waitForLine(s, "went on")) << s.screen().dump();
  ASSERT_TRUE(s.waitForCursorAfter(pause)) << s.screen().dump();  // the second PAUSE
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("\x03");
  ASSERT_TRUE(s.waitForCursorAfter("Terminate batch job (Y/N)? ")) << s.screen().dump();
  ASSERT_TRUE(s.waitForKeyMode());
  s.send("n");
  ASSERT_TRUE(waitForLine(s, "last")) << s.screen().dump();
  ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << s.screen().dump();
  typeAtPrompt(s, "EXIT\r");
  auto end = s.waitForExit();
  ASSERT_TRUE(end) << s.screen().dump();
  EXPECT_EQ(end->code, 0);
}

// The rows a text (UTF-8) fills on the 80-column screen, the last padded with blanks.
std::vector<std::string> screenRows(const std::string& text) {
  std::vector<std::string> rows(1);
  int cells = 0;
  for (char c : text) {
    bool starts_character = (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    if (starts_character && cells == 80) {
      rows.emplace_back();
      cells = 0;
    }
    rows.back() += c;
    cells += starts_character;
  }
  rows.back() += std::string(80 - cells, ' ');
  return rows;
}

// COMMAND.COM's own prompt at a terminal edits the line as DOS and DOSKEY did; a key that is no
// text never becomes text. Each case is typed at a fresh prompt, and the screen then shows the
// line as edited and the command's output below it.
TEST_F(ShellToDosE2eTest, CommandLineIsEditedAtTheTerminal) {
  StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
  options.cwd = dir_.string();
  Session s = Session::start(tf::support::dosProgram("COMMAND.COM"), std::move(options));
  ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << s.screen().dump();
  const std::string home = "\x1b[H", end = "\x1b[F", del = "\x1b[3~", f3 = "\x1bOR";
  const std::string left = keys::kLeft, right = keys::kRight, up = keys::kUp;
  const std::string long_text = "Z" + std::string(80, 'a') + "b";
  struct Case {
    const char* name;
    std::string keys;
    std::string line;        // the command line as it stands on the screen at Enter
    std::string output;      // what it wrote
    std::string first = "";  // typed before `keys`, then Esc, and the line is empty again
  };
  const Case cases[] = {
      {"insert after Home and Right", "EHO one" + home + right + "C\r", "ECHO one", "one"},
      {"backspace", "ECHO twoo\x7f\r", "ECHO two", "two"},
      {"delete", "ECHO xthree" + home + right + right + right + right + right + del + "\r",
       "ECHO three", "three"},
      {"end", "CHO four" + home + "E" + end + "!\r", "ECHO four!", "four!"},
      {"escape clears", "ECHO five\r", "ECHO five", "five", "DEL *.*"},
      {"F3 repeats the last line", f3 + "\r", "ECHO five", "five"},
      {"up recalls earlier lines", up + up + "\r", "ECHO four!", "four!"},
      {"keys that are no text", "ECHO si\x1b[15~\x1b[5~\x1bx\x1b[24~\x1b[<0;3;4Mx\r", "ECHO six",
       "six"},
      {"outside CP437", "ECHO \xe6\x97\xa5\xe6\x9c\xac\r", "ECHO \u25a0\u25a0", "\u25a0\u25a0"},
  };
  for (const Case& c : cases) {
    if (!c.first.empty()) {
      typeAtPrompt(s, c.first);
      ASSERT_TRUE(s.waitForCursorAfter("C:\\>" + c.first)) << c.name << "\n" << s.screen().dump();
      s.send(keys::kEsc);
      ASSERT_TRUE(s.waitForCursorAfter("C:\\>")) << c.name << "\n" << s.screen().dump();
    }
    ASSERT_TRUE(command(s, c.keys.substr(0, c.keys.size() - 1))) << c.name << "\n"
                                                                 << s.screen().dump();
    int row = s.screen().cursorRow();
    EXPECT_EQ(s.screen().rowText(row - 3), screenRows("C:\\>" + c.line)[0]) << c.name;
    EXPECT_EQ(s.screen().rowText(row - 2), screenRows(c.output)[0]) << c.name;
  }
  // Editing across the wrap: Home, Right past "ECHO ", and a letter put before the rest.
  std::string typed = "ECHO " + long_text.substr(1);
  typeAtPrompt(s, typed);
  ASSERT_TRUE(s.waitForCursorAfter(std::string(9, 'a') + "b")) << s.screen().dump();
  ASSERT_TRUE(command(s, home + right + right + right + right + right + "Z")) << s.screen().dump();
  int row = s.screen().cursorRow();
  std::vector<std::string> line = screenRows("C:\\>ECHO " + long_text);
  std::vector<std::string> output = screenRows(long_text);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(s.screen().rowText(row - 5), line[0]) << s.screen().dump();
  EXPECT_EQ(s.screen().rowText(row - 4), line[1]) << s.screen().dump();
  EXPECT_EQ(s.screen().rowText(row - 3), output[0]) << s.screen().dump();
  EXPECT_EQ(s.screen().rowText(row - 2), output[1]) << s.screen().dump();
  typeAtPrompt(s, "EXIT\r");
  auto exit = s.waitForExit();
  ASSERT_TRUE(exit) << s.screen().dump();
  EXPECT_EQ(exit->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

}  // namespace
}  // namespace tf::e2e
