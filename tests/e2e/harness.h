// End-to-end harness: a program started in its own pseudo-terminal, its output rebuilt by
// libvterm (VirtualTerminal), keys sent as the bytes a terminal would send.
//
//   tf::e2e::StartOptions options;
//   options.env["TALLYFORGE_DRIVES"] = "C=" + dir;
//   options.cwd = dir;
//   tf::e2e::Session s = tf::e2e::Session::start(tf::e2e::tallyforgePath(), options);
//   ASSERT_TRUE(s.waitForText("Commands I")) << s.screen().dump();
//   s.send(tf::e2e::keys::kRight);
//   ASSERT_TRUE(s.waitForRow(2, ...));
//   s.send("\x1b");
//   auto end = s.waitForExit();
//   EXPECT_EQ(s.restoreProblems(), "");
//
// Every wait polls with a deadline (no fixed sleeps) and returns false when the deadline passes.
//
// In CMake: tf_test(my_e2e_tests my_test.cc LIBS tf_e2e_harness) and
// add_dependencies(my_e2e_tests tallyforge) so that the program is built before the tests run.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "golden_file.h"
#include "tests/support/temp_folder.h"
#include "virtual_terminal.h"

namespace tf::e2e {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds kDefaultWait = 10s;

// The bytes an xterm sends for some keys.
namespace keys {
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
}  // namespace keys

// The built program, from the compile definition TF_TALLYFORGE_PATH.
std::string tallyforgePath();

// How a program ended.
struct Exit {
  bool exited = false;  // ended by exit(): `code` is its exit code
  int code = -1;
  int signal = 0;  // else the signal that ended it
  rusage usage{};  // resources it used (CPU time)
};

// A temporary folder for a test to map as a drive, removed with everything in it at the end.
class TemporaryDrive : private tf::support::TempFolder {
 public:
  explicit TemporaryDrive(const std::string& prefix = "tf-e2e") : TempFolder(prefix) {}
  std::filesystem::path path() const { return TempFolder::path(); }
};

struct StartOptions {
  std::map<std::string, std::string> env;  // added to the clean environment (may override it)
  std::vector<std::string> args;
  std::string cwd;  // working folder; empty: the test's own
  int rows = 25;
  int cols = 80;
  bool alternate_screen = true;  // false: a terminal without one (the Linux console, a serial line)
};

class Session {
 public:
  // Starts `program` in a new pseudo-terminal, in a clean environment: PATH, the sanitizers'
  // options, TERM=xterm, TALLYFORGE_SOUND=off, then `options.env`. Fails the calling test
  // (ADD_FAILURE) when it cannot start.
  static Session start(const std::string& program, StartOptions options = {});
  Session(Session&& other) noexcept;
  Session& operator=(Session&&) = delete;
  ~Session();  // kills the program if it still runs

  // Sends bytes as typed keys.
  void send(std::string_view bytes);
  // Reads the program's output into the screen until `done` is true; false at the deadline.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kDefaultWait);
  // Anywhere on the screen.
  bool waitForText(std::string_view text, std::chrono::milliseconds limit = kDefaultWait);
  // The whole row equals `text` (UTF-8, blanks included; a shorter text is padded with blanks).
  bool waitForRow(int row, std::string_view text, std::chrono::milliseconds limit = kDefaultWait);
  // The row the cursor is on shows exactly `text` (padded with blanks) and the cursor stands
  // right after it: a prompt that is waiting for its answer.
  bool waitForCursorAfter(std::string_view text, std::chrono::milliseconds limit = kDefaultWait);
  // The program has read every byte sent so far (the terminal's input queue is empty).
  bool waitForInputTaken(std::chrono::milliseconds limit = kDefaultWait);
  // The program waits for a key or a click: it has read every byte sent so far and asked the
  // terminal for mouse reports, which Tallyforge does only while the menu bar or a key-wait
  // screen waits.
  bool waitForClickableWait(std::chrono::milliseconds limit = kDefaultWait);
  // The terminal takes keys one at a time (line editing off): the program reads a key now.
  bool waitForKeyMode(std::chrono::milliseconds limit = kDefaultWait);
  // A process of the program's session (itself or a child) runs the program named `name`.
  bool waitForProcess(std::string_view name, std::chrono::milliseconds limit = kDefaultWait);
  // Every process of the program's session is stopped (Ctrl-Z reached them all).
  bool waitForAllStopped(std::chrono::milliseconds limit = kDefaultWait);
  // Reads output until the program has written nothing for `quiet`. For the benchmarks, which
  // measure what one step sends; tests wait for the state they check instead. False when it kept
  // writing until the deadline.
  bool waitForQuiet(std::chrono::milliseconds quiet = 200ms,
                    std::chrono::milliseconds limit = kDefaultWait);
  // Waits for the end of the program, reading its output; nullopt at the deadline.
  std::optional<Exit> waitForExit(std::chrono::milliseconds limit = kDefaultWait);

  // Changes the pseudo-terminal's size (the program gets SIGWINCH).
  void resize(int rows, int cols);
  // Sends a signal to the program.
  void signal(int sig);

  const VirtualTerminal& screen() const { return *screen_; }
  pid_t pid() const { return pid_; }
  // All bytes the program has written so far, and a counter that a benchmark may reset.
  const std::string& output() const { return output_; }
  size_t bytesSinceMark() const { return output_.size() - mark_; }
  void mark() { mark_ = output_.size(); }

  // After the end: "" when the terminal is as it was found (terminal settings of the pseudo-
  // terminal, main screen shown, cursor visible, attributes reset, autowrap on), else what is not.
  // Writes a probe into the screen: call it last.
  std::string restoreProblems();

 private:
  Session() = default;
  // Reads what is there within `timeout_ms`; false when nothing came. The terminal's answers to
  // queries go back to the program at once, as a terminal sends them.
  bool pump(int timeout_ms);
  void answer(std::string_view replies);
  bool reap(int options);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open: the terminal settings outlive the program
  termios before_{};
  std::unique_ptr<VirtualTerminal> screen_;
  std::string output_;
  size_t mark_ = 0;
  std::optional<Exit> exit_;
};

// Tallyforge's Main Menu as it starts and as a command returns to it, waiting for a key: Commands
// I pulled down, its first item and its description shown, and the cursor hidden (the menu bar
// hides it in the frame it shows before it waits, and shows it again when it ends). After a
// program run from the shell, this is the state in which the shell reads keys again.
bool waitForMainMenu(Session& s, std::chrono::milliseconds limit = kDefaultWait);

// What the terminal shows in its top-left 25x80 cells as a golden picture (golden_file.h), and
// its comparison with the unit tests' golden file `name`: the screen the user sees is the one
// the screen model held.
std::string goldenPicture(const VirtualTerminal& terminal);
::testing::AssertionResult matchesGolden(const VirtualTerminal& terminal, std::string_view name);

}  // namespace tf::e2e
