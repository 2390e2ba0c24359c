// Ctrl-C as DOS takes it: a program waiting at the console gets ^C and ends; a program that
// never asks DOS is stopped by a second Ctrl-C within a second.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

TEST(CtrlC, AtTheConsoleIsDosCtrlC) {
  tf::support::TempFolder folder;
  fs::copy_file(fixture("FAULTS.COM"), folder / "FAULTS.COM");
  tf::support::ProcessOptions options;
  options.cwd = folder.path();
  options.clean_env = true;
  options.env["TALLYFORGE_DRIVES"] = "C=" + folder.path();
  options.interrupt_when = [](const std::string& out) {
    return out.find("waiting") != std::string::npos;
  };
  tf::support::ProcessResult r =
      tf::support::runProcess({MACHINE_PROGRAM, folder / "FAULTS.COM", " W"}, options);
  EXPECT_EQ(r.output, "waiting\r\n^C\r\n");
  EXPECT_EQ(r.exit_code, 0);
}

// Reads the child's output until `text` has come (or the output ends).
bool waitFor(int fd, const std::string& text, std::string& seen) {
  char buf[256];
  while (seen.find(text) == std::string::npos) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

TEST(CtrlC, TwiceWithinASecondStopsABusyProgram) {
  tf::support::TempFolder folder;
  fs::copy_file(fixture("FAULTS.COM"), folder / "FAULTS.COM");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  std::string drives = "TALLYFORGE_DRIVES=C=" + folder.path();
  std::string program = folder / "FAULTS.COM";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    ::chdir(folder.path().c_str());
    char* env[] = {drives.data(), nullptr};
    const char* argv[] = {MACHINE_PROGRAM, program.c_str(), " L", nullptr};
    ::execve(MACHINE_PROGRAM, const_cast<char**>(argv), env);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  ASSERT_TRUE(waitFor(out[0], "looping", seen));
  // Ctrl-C, again and again, until the program has gone: two that arrive within a second stop
  // it (two sent at once could merge into one signal).
  std::string rest;
  for (;;) {
    ::kill(pid, SIGINT);
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    rest.append(buf, static_cast<size_t>(n));
  }
  seen = seen.substr(seen.find("looping") + 9);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(seen + rest, "FAULTS.COM was stopped by Ctrl-Break.\r\n");
}

}  // namespace
}  // namespace machine::testing
