// The terminal platform on a real pseudo-terminal, through a small probe program: keys in,
// screen out, and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include "harness.h"

namespace tf::e2e {
namespace {

Session startProbe(StartOptions options = {}) {
  return Session::start(TF_TERMINAL_PROBE_PATH, std::move(options));
}

TEST(TerminalE2eTest, KeysArriveAsPcKeysAndCtrlCIsAKey) {
  Session s = startProbe();
  ASSERT_TRUE(s.waitForText("Probe ready")) << s.screen().dump();
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b[A", "Key 1: scan 72"},
      {"\x1bOB", "Key 2: scan 80"},
      {"\x1b[1;5C", "Key 3: scan 116"},
      {"\x1b[3~", "Key 4: scan 83"},
      {"\x03", "Key 5: char 3"},
      {"\xc3\xa9", "Key 6: char 130"},
      {"\x1b[99x\xff"
       "z",
       "Key 7: char 122"},  // garbage swallowed, then z
      {"\x7f", "Key 8: char 8"},
      {"\x1b", "Key 9: char 27"},
  };
  for (auto [bytes, shown] : cases) {
    s.send(bytes);
    EXPECT_TRUE(s.waitForText(shown)) << shown << "\n" << s.screen().dump();
  }
  s.send("q");
  auto end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

TEST(TerminalE2eTest, ChildGetsCookedModeAndWhatItWroteStays) {
  Session s = startProbe();
  ASSERT_TRUE(s.waitForText("Probe ready"));
  s.send("c");
  ASSERT_TRUE(s.waitForText("Back from child")) << s.screen().dump();  // the frame after it
  EXPECT_EQ(s.screen().text(5, 1, 6), "icanon") << s.screen().dump();  // not "-icanon"
  EXPECT_EQ(s.screen().text(6, 1, 10), "child done") << s.screen().dump();
  EXPECT_EQ(s.screen().text(1, 1, 11), "Probe ready");
  s.send("\x1b[B");  // raw mode again: an arrow is one key
  EXPECT_TRUE(s.waitForText("Key 2: scan 80")) << s.screen().dump();  // the c was key 1
  EXPECT_EQ(s.screen().text(6, 1, 10), "child done");
  s.send("q");
  auto end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

TEST(TerminalE2eTest, CtrlCWhileAChildRunsEndsOnlyTheChild) {
  Session s = startProbe();
  ASSERT_TRUE(s.waitForText("Probe ready"));
  s.send("i");
  ASSERT_TRUE(s.waitForText("child sleeping")) << s.screen().dump();
  s.send("\x03");
  ASSERT_TRUE(s.waitForText("Back from child")) << s.screen().dump();
  EXPECT_FALSE(s.waitForText("not interrupted", 100ms));
  s.send("q");
  auto end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s.restoreProblems(), "");
}

TEST(TerminalE2eTest, LastCellIsDrawnWithoutScrolling) {
  Session s = startProbe();
  ASSERT_TRUE(s.waitForText("Probe ready")) << s.screen().dump();
  EXPECT_TRUE(s.waitUntil([&] { return s.screen().text(25, 80, 1) == "#"; })) << s.screen().dump();
  EXPECT_EQ(s.screen().text(1, 1, 11), "Probe ready");  // nothing scrolled away
}

TEST(TerminalE2eTest, SignalsFromOutsideRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    Session s = startProbe();
    ASSERT_TRUE(s.waitForText("Probe ready")) << sig;
    ASSERT_TRUE(s.screen().altScreen());
    s.signal(sig);
    auto end = s.waitForExit();
    ASSERT_TRUE(end) << sig;
    EXPECT_EQ(end->signal, sig);
    EXPECT_EQ(s.restoreProblems(), "") << "signal " << sig;
  }
}

TEST(TerminalE2eTest, CrashesRestoreTheTerminal) {
  for (const char* how : {"a", "s", "e", "o"}) {
    Session s = startProbe();
    ASSERT_TRUE(s.waitForText("Probe ready")) << how;
    s.send(how);
    auto end = s.waitForExit();
    ASSERT_TRUE(end) << how;
    EXPECT_FALSE(end->exited && end->code == 0) << how;
    EXPECT_EQ(s.restoreProblems(), "") << "crash " << how;
  }
}

TEST(TerminalE2eTest, TooSmallTerminalShowsAMessageUntilResized) {
  Session s = startProbe();
  ASSERT_TRUE(s.waitForText("Probe ready"));
  s.resize(20, 60);
  ASSERT_TRUE(s.waitForText("60x20.")) << s.screen().dump();
  s.send("x");  // not taken while the screen cannot be shown
  ASSERT_TRUE(s.waitForInputTaken());
  s.resize(30, 100);
  // The whole screen drawn again: its first row, its last cell, and the message gone.
  EXPECT_TRUE(s.waitUntil([&] {
    const VirtualTerminal& t = s.screen();
    return t.text(1, 1, 11) == "Probe ready" && t.text(25, 80, 1) == "#" &&
           t.rowText(3).find_first_not_of(' ') == std::string::npos;
  })) << s.screen().dump();
  s.send("\x1b[A");
  EXPECT_TRUE(s.waitForText("Key 1: scan 72")) << s.screen().dump();
}

TEST(TerminalE2eTest, StartedTooSmallWaitsForALargerTerminal) {
  StartOptions small;
  small.rows = 24;
  Session s = startProbe(small);
  ASSERT_TRUE(s.waitForText("80x24.")) << s.screen().dump();
  s.send("\x03");  // Ctrl-C ends the program while it cannot be used
  auto end = s.waitForExit();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal, SIGINT);
  EXPECT_EQ(s.restoreProblems(), "");
}

}  // namespace
}  // namespace tf::e2e
