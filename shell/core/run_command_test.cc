// Running command lines: InterpreterRunner against the built COMMAND.COM, as real processes.
#include "core/run_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "doslib/host_clock_guard.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace {

class RecordingHandoff : public tf::TerminalHandoff {
 public:
  std::string calls;
  void beforeChild() override { calls += "before;"; }
  void afterChild() override { calls += "after;"; }
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chdir(drive.path().c_str()), 0);
    ::unsetenv("COMSPEC");
    ::setenv("TALLYFORGE_DRIVES", ("C=" + drive.path()).c_str(), 1);
    system = std::make_unique<dos::System>(*dos::DriveMap::parse("C=" + drive.path()));
  }
  void TearDown() override {
    ::unsetenv("COMSPEC");
    ::unsetenv("TALLYFORGE_DRIVES");
  }
  std::string dosFolder() const { return tf::support::dosProgramsFolder(); }
  tf::support::KeepWorkingDirectory keep;
  tf::support::TempFolder drive;
  std::unique_ptr<dos::System> system;
  RecordingHandoff handoff;
};

TEST_F(RunnerTest, LineOf124CharactersRunsAnd125DoesNot) {
  tf::InterpreterRunner runner(*system, handoff, dosFolder());
  std::string prefix = "ECHO ";
  std::string suffix = ">OUT.TXT";
  std::string line124 = prefix + std::string(124 - prefix.size() - suffix.size(), 'x') + suffix;
  ASSERT_EQ(line124.size(), 124u);
  EXPECT_EQ(runner.run(line124), 0);
  EXPECT_EQ(drive.read("OUT.TXT"), std::string(111, 'x') + "\r\n");
  EXPECT_EQ(handoff.calls, "before;after;");

  std::string line125 = prefix + std::string(125 - prefix.size() - 9, 'y') + ">OUT2.TXT";
  ASSERT_EQ(line125.size(), 125u);
  EXPECT_NE(runner.run(line125), 0);
  EXPECT_FALSE(drive.exists("OUT2.TXT"));
  EXPECT_EQ(handoff.calls, "before;after;") << "nothing is started for a line too long";
}

TEST_F(RunnerTest, AMissingInterpreterIsAnError) {
  tf::support::TempFolder empty;
  tf::InterpreterRunner without(*system, handoff, empty.path());
  EXPECT_EQ(without.run("ECHO x"), dos::kFileNotFound);
  ::setenv("COMSPEC", "C:\\NOPE\\COMMAND.COM", 1);
  tf::InterpreterRunner named(*system, handoff, dosFolder());
  EXPECT_EQ(named.run("ECHO x"), dos::kPathNotFound);
  EXPECT_EQ(handoff.calls, "");
}

TEST_F(RunnerTest, ComspecAsDosPathIsUsed) {
  drive.write("SHELLS/MY.COM", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ARGS.TXT\"\n", 0755);
  ::setenv("COMSPEC", "C:\\SHELLS\\MY.COM", 1);
  tf::InterpreterRunner runner(*system, handoff, dosFolder());
  EXPECT_EQ(runner.run("DIR /W"), 0);
  EXPECT_EQ(drive.read("SHELLS/ARGS.TXT"), "/C DIR /W\n");
}

TEST_F(RunnerTest, TheShellIgnoresCtrlCWhileTheInterpreterRuns) {
  // The interpreter sends Ctrl-C to its parent, as the terminal sends it to the whole group.
  drive.write("SHELLS/INT.COM", "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\n", 0755);
  ::setenv("COMSPEC", "C:\\SHELLS\\INT.COM", 1);
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  tf::InterpreterRunner runner(*system, handoff, dosFolder());
  EXPECT_EQ(runner.run("ECHO x"), 0);  // still alive to see it
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the shell's own handling comes back";
}

TEST_F(RunnerTest, DirectoryChangedInTheInterpreterStaysCurrent) {
  drive.makeFolder("WORK/DEEP");
  tf::InterpreterRunner runner(*system, handoff, dosFolder());
  EXPECT_EQ(runner.run("CD WORK\\DEEP"), 0);
  EXPECT_EQ(system->currentPath(), "C:\\WORK\\DEEP");
  char buf[PATH_MAX];
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(std::string(buf), drive.path() + "/WORK/DEEP");
  // And the next line starts there.
  EXPECT_EQ(runner.run("ECHO here>HERE.TXT"), 0);
  EXPECT_TRUE(drive.exists("WORK/DEEP/HERE.TXT"));
}

TEST_F(RunnerTest, TimeAndDateSetTheDosClockOnlyAndItComesBackToTheShell) {
  dos::testing::HostClockGuard host_clock;
  ::setenv("TZ", "UTC", 1);
  tf::InterpreterRunner runner(*system, handoff, dosFolder());
  EXPECT_EQ(runner.run("DATE 7-8-2033"), 0);
  // Twelve hours away from the host's time of day, so that a set host clock could not hide.
  timespec host{};
  clock_gettime(CLOCK_REALTIME, &host);
  const int hour = static_cast<int>(host.tv_sec / 3600 + 12) % 24;
  EXPECT_EQ(runner.run("TIME " + std::to_string(hour) + ":00"), 0);

  const timespec dos_now = system->dosNow();
  struct tm tm;
  gmtime_r(&dos_now.tv_sec, &tm);
  EXPECT_EQ((std::tuple{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour}),
            (std::tuple{2033, 7, 8, hour}));
  // The next program the shell starts sees the same DOS clock.
  EXPECT_EQ(runner.run("DATE <NUL >DATE.TXT"), 0);
  EXPECT_EQ(drive.read("DATE.TXT").substr(0, 30), "Current date is Fri 07-08-2033");
  ::unsetenv("TZ");
  clock_gettime(CLOCK_REALTIME, &host);
  EXPECT_LT(host.tv_sec, 1924992000) << "the host clock shows 2031 or later";
  EXPECT_EQ(host_clock.steppedNanoseconds(), 0);
}

}  // namespace
