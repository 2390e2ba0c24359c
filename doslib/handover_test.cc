// Handing drives and directories to a child program and back, with a real fork and exec.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

#include "doslib/host_clock_guard.h"
#include "doslib/test_fixture.h"

extern char** environ;

namespace dos {
namespace {

using testing::FixtureTest;

class HandOverTest : public FixtureTest {
 protected:
  // A folder name that needs every bit of the encoding: separators of the state text, a '%', a
  // blank, a backslash (legal on the host) and a non-ASCII letter.
  static constexpr const char* kOddFolder = "a;b,c=%d e\\f\xC3\xA9";
  const std::string odd_folder_dos_ = aliasOf(kOddFolder);

  void SetUp() override {
    FixtureTest::SetUp();
    std::filesystem::create_directories(other_ + "/" + kOddFolder + "/Inner");
    for (const char* name : {"TALLYFORGE_STATE", "TALLYFORGE_HANDBACK_FD", DriveMap::kVariable}) {
      unsetenv(name);
    }
  }

  // Runs the child helper with `env` added to ours; returns what it printed, and its status.
  static std::string runChild(const std::map<std::string, std::string>& env,
                              const std::vector<std::string>& steps,
                              System::HandBackChannel& channel, int& status) {
    std::vector<std::string> texts;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "TALLYFORGE_", 11) != 0) texts.emplace_back(*e);
    }
    for (const auto& [name, value] : env) texts.push_back(name + "=" + value);
    std::vector<char*> envp, argv{const_cast<char*>(HANDOVER_CHILD)};
    for (auto& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = steps;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      execve(HANDOVER_CHILD, argv.data(), envp.data());
      _exit(127);
    }
    channel.childStarted();
    close(out[1]);
    std::string printed;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) printed.append(buffer, n);
    close(out[0]);
    waitpid(pid, &status, 0);
    return printed;
  }
};

TEST_F(HandOverTest, ChildSeesTheStateAndHandsBackItsChanges) {
  System parent(drives());
  ASSERT_EQ(parent.changeDirectory("work\\sub"), 0);
  ASSERT_EQ(parent.changeDirectory("D:\\" + odd_folder_dos_), 0);

  std::map<std::string, std::string> env;
  parent.handOverEnvironment(env);
  System::HandBackChannel channel;
  channel.addTo(env);
  int status = -1;
  const std::string printed = runChild(
      env, {"cd=C:\\WORK", std::string("cd=D:\\") + odd_folder_dos_ + "\\inner", "drive=d"},
      channel, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
  EXPECT_EQ(printed, "C:\\WORK\\SUB\nC=WORK\\SUB\nD=" + odd_folder_dos_ +
                         "\nclock offset 0\ninterpreter level 0\n");

  ASSERT_TRUE(channel.collect(parent));
  EXPECT_EQ(parent.currentDrive(), 'D');
  EXPECT_EQ(parent.currentPath(), "D:\\" + odd_folder_dos_ + "\\INNER");
  std::string directory;
  ASSERT_EQ(parent.currentDirectory('C', directory), 0);
  EXPECT_EQ(directory, "WORK");
  EXPECT_EQ(cwd(), other_ + "/" + kOddFolder + "/Inner");
}

TEST_F(HandOverTest, TheDosClockGoesToTheChildAndComesBack) {
  testing::HostClockGuard host_clock;
  System parent(drives());
  constexpr int64_t kTenDays = 10LL * 86400 * 1000000000;
  parent.setClockOffsetNanoseconds(kTenDays);
  std::map<std::string, std::string> env;
  parent.handOverEnvironment(env);
  System::HandBackChannel channel;
  channel.addTo(env);
  int status = -1;
  // The child sets its DOS clock to 1 January 2031, 00:00 UTC.
  const std::string printed = runChild(env, {"dos-time=1924992000"}, channel, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
  EXPECT_NE(printed.find("clock offset " + std::to_string(kTenDays) + "\n"), std::string::npos)
      << printed;

  ASSERT_TRUE(channel.collect(parent));
  const timespec dos_now = parent.dosNow();
  EXPECT_GE(dos_now.tv_sec, 1924992000);
  EXPECT_LT(dos_now.tv_sec, 1924992000 + 60);
  timespec host_now{};
  clock_gettime(CLOCK_REALTIME, &host_now);
  EXPECT_LT(host_now.tv_sec, 1924992000 - 86400) << "the host clock was set";
  EXPECT_EQ(host_clock.steppedNanoseconds(), 0);
}

TEST_F(HandOverTest, TheInterpreterLevelGoesDownToChildrenOnly) {
  System parent(drives());
  parent.setInterpreterLevel(3);
  std::map<std::string, std::string> env;
  parent.handOverEnvironment(env);
  System::HandBackChannel channel;
  channel.addTo(env);
  int status = -1;
  const std::string printed = runChild(env, {"level=4", "cd=C:\\WORK"}, channel, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
  EXPECT_NE(printed.find("interpreter level 3\n"), std::string::npos) << printed;
  ASSERT_TRUE(channel.collect(parent));
  EXPECT_EQ(parent.currentPath(), "C:\\WORK") << "the rest of the state comes back";
  EXPECT_EQ(parent.interpreterLevel(), 3) << "a child's own level stays the child's";
}

TEST_F(HandOverTest, NothingHandedBackChangesNothing) {
  System parent(drives());
  ASSERT_EQ(parent.changeDirectory("work"), 0);
  std::map<std::string, std::string> env;
  System::HandBackChannel channel;
  channel.addTo(env);
  // A second copy of the write end, as a program the child left running would hold: collecting
  // must still not wait for it.
  const int lingering = dup(channel.writeFd());
  const pid_t pid = fork();
  if (pid == 0) _exit(0);  // a child that ends without handing anything back
  channel.childStarted();
  int status;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(channel.collect(parent));
  close(lingering);
  EXPECT_EQ(parent.currentPath(), "C:\\WORK");
  EXPECT_EQ(cwd(), root_ + "/Work");
}

TEST_F(HandOverTest, StateRoundTripAndMalformedStates) {
  System system(drives());
  ASSERT_EQ(system.changeDirectory("D:\\" + odd_folder_dos_), 0);
  ASSERT_EQ(system.changeDirectory("work\\sub\\deep"), 0);
  const std::string state = system.serializeState();
  EXPECT_EQ(state.find('\n'), std::string::npos);

  System other(drives());
  ASSERT_EQ(other.restoreState(state), 0);
  EXPECT_EQ(other.serializeState(), state);
  EXPECT_EQ(other.currentPath(), "C:\\WORK\\SUB\\DEEP");

  // The DOS clock's offset, either sign, goes with the state; a state without one means none.
  for (int64_t offset : {int64_t{-3'600'000'000'123}, int64_t{86'400'000'000'000}}) {
    System clocked(drives());
    clocked.setClockOffsetNanoseconds(offset);
    System restored(drives());
    ASSERT_EQ(restored.restoreState(clocked.serializeState()), 0);
    EXPECT_EQ(restored.clockOffsetNanoseconds(), offset);
    ASSERT_EQ(restored.restoreState(state), 0);
    EXPECT_EQ(restored.clockOffsetNanoseconds(), 0);
  }

  const std::string c_root = "C=" + root_;
  const char* malformed[] = {
      "",
      "TFS2;cur=C;C=/x,",
      "TFS1;cur=Q;C=/x,",    // current drive not mapped
      "TFS1;cur=C;C=x,",     // relative folder
      "TFS1;cur=C;C=/x",     // no directory part
      "TFS1;cur=C;C=/x,..",  // a way out of the drive's folder
      "TFS1;cur=C;C=/x,a/../..",
      "TFS1;cur=C;C=/x,/etc",
      "TFS1;cur=C;C=/x,a%00b",  // NUL
      "TFS1;cur=C;C=/x,a%4",    // cut escape
      "TFS1;cur=C;c=/x,",
      "TFS1;cur=C;clk=;C=/x,",
      "TFS1;cur=C;clk=12x;C=/x,",
      "TFS1;cur=C;clk=99999999999999999999;C=/x,",  // out of range
      "TFS1;cur=C;clk=5",                           // no drive
      "TFS1;cur=C;lvl=-1;C=/x,",
      "TFS1;cur=C;lvl=2x;C=/x,",
      "TFS1;cur=C;lvl=;C=/x,",
  };
  for (const char* text : malformed) {
    EXPECT_EQ(other.restoreState(text), 1) << text;
    EXPECT_EQ(other.serializeState(), state) << text;
  }
}

TEST_F(HandOverTest, FromEnvironment) {
  // Without a hand-over: the map of TALLYFORGE_DRIVES, the drive from the working directory.
  setenv(DriveMap::kVariable, ("C=" + root_ + ";D=" + other_).c_str(), 1);
  chdir(host("Work/Sub").c_str());
  System plain = System::fromEnvironment("/unused");
  EXPECT_EQ(plain.currentPath(), "C:\\WORK\\SUB");
  EXPECT_EQ(plain.drives().root('Z'), "/unused");  // the DOS programs stay on Z:

  // With one: every drive's directory comes from the state.
  ASSERT_EQ(plain.changeDirectory("D:\\" + odd_folder_dos_), 0);
  std::map<std::string, std::string> env;
  plain.handOverEnvironment(env);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  System handed = System::fromEnvironment("/unused");
  EXPECT_EQ(handed.serializeState(), plain.serializeState());

  // A state older than the folder the program was started in: the working directory decides
  // the current drive, the other drives keep their handed directories.
  chdir(other_.c_str());
  System started_elsewhere = System::fromEnvironment("/unused");
  EXPECT_EQ(started_elsewhere.currentPath(), "D:\\");
  std::string directory;
  ASSERT_EQ(started_elsewhere.currentDirectory('C', directory), 0);
  EXPECT_EQ(directory, "WORK\\SUB");

  // A malformed hand-over is ignored.
  setenv("TALLYFORGE_STATE", "TFS1;garbage", 1);
  setenv(DriveMap::kVariable, "not a map", 1);
  chdir(root_.c_str());
  System fallback = System::fromEnvironment(root_ + "/Work");
  EXPECT_EQ(fallback.drives().root('C'), "/");
  EXPECT_EQ(fallback.drives().root('Z'), root_ + "/Work");
  unsetenv("TALLYFORGE_STATE");
  unsetenv(DriveMap::kVariable);
}

TEST_F(HandOverTest, AStaleHandBackNumberIsNotWrittenTo) {
  // An inherited number that now names some other file, or some other pipe, must not receive
  // the state.
  int fd = -1;
  System system(drives());
  ASSERT_EQ(system.create("Victim.txt", fd), 0);
  int other[2];
  ASSERT_EQ(pipe(other), 0);
  struct stat st;
  ASSERT_EQ(fstat(other[1], &st), 0);
  const std::string cases[] = {
      std::to_string(fd),
      std::to_string(fd) + ":" + std::to_string(st.st_ino),
      std::to_string(other[1]) + ":" + std::to_string(st.st_ino + 1),
      std::to_string(other[1]),
      "x",
  };
  for (const std::string& value : cases) {
    setenv("TALLYFORGE_HANDBACK_FD", value.c_str(), 1);
    System child = System::fromEnvironment("");
    child.handBack();
  }
  unsetenv("TALLYFORGE_HANDBACK_FD");
  EXPECT_EQ(std::filesystem::file_size(host("VICTIM.TXT")), 0u);
  fcntl(other[0], F_SETFL, O_NONBLOCK);
  char byte;
  EXPECT_EQ(read(other[0], &byte, 1), -1);  // nothing arrived
  close(fd);
  close(other[0]);
  close(other[1]);
}

}  // namespace
}  // namespace dos
