#include "doslib/key_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

namespace dos {
namespace {

// Key mode by use: every one turns line editing and echo off; the rest as each program needs.
TEST(KeyMode, SettingsByUse) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | BRKINT;
  cooked.c_oflag = OPOST;
  cooked.c_lflag = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
  cooked.c_cflag = CS7 | PARENB;
  auto with = [](bool enter_as_cr, bool keys_not_signals, bool raw_output, bool blocking) {
    KeyModeOptions o;
    o.enter_as_cr = enter_as_cr;
    o.keys_not_signals = keys_not_signals;
    o.raw_output = raw_output;
    o.blocking = blocking;
    return o;
  };
  struct Row {
    const char* use;
    KeyModeOptions options;
    bool crs_mapped, signals, output_processed;
    cc_t vmin;
  };
  const Row rows[] = {
      {"a one-key answer", with(false, false, false, true), true, true, true, 1},
      {"COMMAND.COM's line editor", with(true, false, false, true), false, true, true, 1},
      {"the shell's menus", with(false, true, true, false), false, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.use);
    const termios keys = keyModeFrom(cooked, row.options);
    EXPECT_EQ(keys.c_lflag & (ICANON | ECHO | ECHONL | IEXTEN), 0u);
    EXPECT_EQ((keys.c_iflag & ICRNL) != 0, row.crs_mapped);
    EXPECT_EQ((keys.c_lflag & ISIG) != 0, row.signals);
    EXPECT_EQ((keys.c_iflag & IXON) != 0, row.signals);
    EXPECT_EQ((keys.c_oflag & OPOST) != 0, row.output_processed);
    EXPECT_EQ(keys.c_cc[VMIN], row.vmin);
    EXPECT_EQ(keys.c_cflag & CSIZE, row.signals ? tcflag_t{CS7} : tcflag_t{CS8});
  }
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  bool lineEditing() const {
    termios mode{};
    return tcgetattr(slave_, &mode) == 0 && (mode.c_lflag & ICANON);
  }
  // Types `typed` once the reader has turned line editing off, and gives what it read.
  std::optional<std::string> answer(const std::string& typed) {
    auto reading = std::async(std::launch::async, [this] { return readOneKey(slave_); });
    while (lineEditing()) std::this_thread::yield();  // until the reader waits for the key
    EXPECT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::optional<std::string> key = reading.get();
    EXPECT_TRUE(lineEditing());  // given back after every answer
    return key;
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(Terminal, OneKeyAnswers) {
  EXPECT_EQ(answer("y"), std::optional<std::string>("y"));
  EXPECT_EQ(answer("\xC3\xA9"), std::optional<std::string>("\xC3\xA9"));  // é, whole
  EXPECT_EQ(answer("\x1b[A"), std::optional<std::string>("\x1b"));        // an arrow: ESC alone
  EXPECT_EQ(answer("n"), std::optional<std::string>("n"));  // the arrow's rest answers nothing
  EXPECT_EQ(answer("\x04"), std::nullopt);                  // Ctrl-D: the end of input
}

TEST_F(Terminal, KeyModeGivesTheTerminalBack) {
  {
    KeyMode mode(slave_, KeyModeOptions{});
    EXPECT_TRUE(mode.active());
    EXPECT_FALSE(lineEditing());
  }
  EXPECT_TRUE(lineEditing());
  const int null = open("/dev/null", O_RDONLY);
  EXPECT_FALSE(KeyMode(null).active());
  close(null);
}

}  // namespace
}  // namespace dos
