#include "screen/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace screen {
namespace {

using std::chrono::milliseconds;

class FakeDisplay : public KeyboardDisplay {
 public:
  bool present() override {
    ++presents;
    return shown;
  }
  void noticeWakeUps() override {
    char buffer[16];
    while (::read(wake_fd, buffer, sizeof buffer) > 0) ++wake_ups;
  }
  bool wantMouse(bool wanted) override {
    mouse_asked.push_back(wanted);
    return wanted && mouse_allowed;
  }
  std::vector<bool> mouse_asked;
  bool mouse_allowed = true;
  bool shown = true;
  int presents = 0;
  int wake_ups = 0;
  int wake_fd = -1;
};

// Keys come through a pipe, as they would from the terminal.
class TerminalKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe2(wake_, O_NONBLOCK), 0);
    display_.wake_fd = wake_[0];
  }
  void TearDown() override {
    for (int fd : {keys_[0], keys_[1], wake_[0], wake_[1]}) ::close(fd);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int keys_[2];
  int wake_[2];
  FakeDisplay display_;
  std::optional<TerminalKeyboard> keyboard_;
  TerminalKeyboard& keyboard() { return keyboard_.emplace(keys_[0], wake_[0], display_); }
};

// A runaway escape sequence (longer than any key's) is dropped whole: none of its digits reach
// the program, where a digit may pick a menu item.
TEST_F(TerminalKeyboardTest, RunawaySequenceLeavesNoKeysBehind) {
  TerminalKeyboard& kb = keyboard();
  type("\x1b[" + std::string(60, '3') + "~x");
  EXPECT_EQ(kb.waitKey(), Key::character('x'));
}

TEST_F(TerminalKeyboardTest, KeysInOrderAndTheScreenShownBeforeWaiting) {
  TerminalKeyboard& kb = keyboard();
  type("a\x1b[B\r");
  EXPECT_EQ(kb.waitKey(), Key::character('a'));
  EXPECT_EQ(kb.waitKey(), Key::scan(80));
  EXPECT_EQ(kb.waitKey(), Key::character(13));
  EXPECT_GE(display_.presents, 1);
}

// Keys typed ahead are left in the input queue: a program started after the Enter that the
// keyboard took reads them as its own (a pasted "Shell to Dos" and a command line).
TEST_F(TerminalKeyboardTest, OnlyTheBytesOfTheKeyTakenAreRead) {
  TerminalKeyboard& kb = keyboard();
  type("\xc3\xa9\x1b[1;5B\r\ndir\r");
  EXPECT_EQ(kb.waitKey(), Key::character(0x82));
  EXPECT_EQ(kb.waitKey(), Key::scan(dos::scan::kCtrlDown));
  EXPECT_EQ(kb.waitKey(), Key::character(13));
  char rest[16] = {};
  ASSERT_EQ(::read(keys_[0], rest, sizeof rest), 5);
  EXPECT_STREQ(rest, "\ndir\r");  // the LF of the CR LF too: it may never come
}

TEST_F(TerminalKeyboardTest, ALineFeedRightAfterACarriageReturnIsTheSameEnter) {
  TerminalKeyboard& kb = keyboard();
  type("\r");
  EXPECT_EQ(kb.waitKey(), Key::character(13));
  type("\nq\n");
  EXPECT_EQ(kb.waitKey(), Key::character('q'));
  EXPECT_EQ(kb.waitKey(), Key::character(13));
}

TEST_F(TerminalKeyboardTest, LoneEscapeIsTheEscapeKey) {
  TerminalKeyboard& kb = keyboard();
  type("\x1b");
  EXPECT_EQ(kb.waitKey(), Key::character(27));
}

TEST_F(TerminalKeyboardTest, TimedWaitKeepsTheKey) {
  TerminalKeyboard& kb = keyboard();
  EXPECT_FALSE(kb.waitForKeyFor(milliseconds(0)));
  type("x");
  EXPECT_TRUE(kb.waitForKeyFor(milliseconds(0)));
  EXPECT_TRUE(kb.waitForKeyFor(milliseconds(1000)));  // still there, not taken
  EXPECT_EQ(kb.waitKey(), Key::character('x'));
  EXPECT_FALSE(kb.waitForKeyFor(milliseconds(1)));
}

TEST_F(TerminalKeyboardTest, TimedWaitDecidesAnEscapeThatArrivesAtItsEnd) {
  TerminalKeyboard& kb = keyboard();
  type("\x1b");
  EXPECT_TRUE(kb.waitForKeyFor(milliseconds(0)));
  EXPECT_EQ(kb.waitKey(), Key::character(27));
}

TEST_F(TerminalKeyboardTest, WakeUpReachesTheDisplay) {
  TerminalKeyboard& kb = keyboard();
  ASSERT_EQ(::write(wake_[1], "w", 1), 1);
  type("k");
  EXPECT_EQ(kb.waitKey(), Key::character('k'));
  EXPECT_EQ(display_.wake_ups, 1);
}

TEST_F(TerminalKeyboardTest, KeysTypedWhileTheScreenCannotBeShownAreDropped) {
  TerminalKeyboard& kb = keyboard();
  display_.shown = false;
  type("abc");
  EXPECT_FALSE(kb.waitForKeyFor(milliseconds(20)));
  display_.shown = true;
  type("d");
  EXPECT_EQ(kb.waitKey(), Key::character('d'));
}

TEST_F(TerminalKeyboardTest, LongPasteArrivesWhole) {
  TerminalKeyboard& kb = keyboard();
  std::string line(10000, 'p');
  line += '\r';
  std::thread writer([&] {
    size_t sent = 0;
    while (sent < line.size()) {
      ssize_t n = ::write(keys_[1], line.data() + sent, line.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  });
  int letters = 0;
  while (kb.waitKey() == Key::character('p')) ++letters;
  writer.join();
  EXPECT_EQ(letters, 10000);
}

// The answer to a cursor query is found among keys typed before and after it, which stay for the
// next waits in their order.
TEST_F(TerminalKeyboardTest, TheCursorReportComesOutOfTheKeys) {
  TerminalKeyboard& kb = keyboard();
  type("a\x1b[12;34R\x1b[B");
  std::optional<CursorReport> at = kb.awaitCursorReport(milliseconds(10000));
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, (CursorReport{12, 34}));
  EXPECT_EQ(kb.waitKey(), Key::character('a'));
  EXPECT_EQ(kb.waitKey(), Key::scan(80));
}

// A terminal that does not answer in time: nothing is reported, and the answer that comes late
// is swallowed rather than taken as Shift-F3. When no answer is awaited the same bytes are F3.
TEST_F(TerminalKeyboardTest, ALateCursorReportIsNeverAKey) {
  TerminalKeyboard& kb = keyboard();
  EXPECT_FALSE(kb.awaitCursorReport(milliseconds(1)).has_value());
  type("\x1b[1;2Rq\x1b[1;2R");
  EXPECT_EQ(kb.waitKey(), Key::character('q'));
  EXPECT_EQ(kb.waitKey(), Key::scan(dos::scan::kF3));
}

// Each wait tells the display whether it takes the mouse; a display that does not allow it gets
// keys only, even from waitInput().
TEST_F(TerminalKeyboardTest, TheDisplayIsToldWhichWaitsTakeTheMouse) {
  TerminalKeyboard& kb = keyboard();
  type("a\x1b[<0;1;1Mb");
  EXPECT_EQ(std::get<Key>(kb.waitInput()), Key::character('a'));
  EXPECT_EQ(kb.waitKey(), Key::character('b'));
  EXPECT_EQ(display_.mouse_asked, (std::vector<bool>{true, false}));
  display_.mouse_allowed = false;
  type("\x1b[<0;1;1Mc");
  EXPECT_EQ(std::get<Key>(kb.waitInput()), Key::character('c'));
}

// Mouse events come through waitInput() in order with the keys; waitKey() passes over them.
TEST_F(TerminalKeyboardTest, MouseEventsAndKeys) {
  TerminalKeyboard& kb = keyboard();
  type("\x1b[<0;10;5Mx\x1b[<0;10;5m\x1b[<65;1;1M");
  EXPECT_EQ(std::get<MouseEvent>(kb.waitInput()),
            (MouseEvent{MouseEvent::Kind::kPress, MouseEvent::Button::kLeft, 5, 10}));
  EXPECT_EQ(std::get<Key>(kb.waitInput()), Key::character('x'));
  EXPECT_EQ(std::get<MouseEvent>(kb.waitInput()).kind, MouseEvent::Kind::kRelease);
  type("y");
  EXPECT_EQ(kb.waitKey(), Key::character('y'));  // the wheel before it is passed over
  type("\x1b[<0;2;2M");
  EXPECT_FALSE(kb.waitForKeyFor(milliseconds(0)));
}

}  // namespace
}  // namespace screen
