// Starting programs with the hand-over: what comes back, and what the child gets whatever the
// parent does with its signals.
#include "doslib/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "doslib/test_fixture.h"

namespace dos {
namespace {

using testing::FixtureTest;

class ChildProcessTest : public FixtureTest {};

TEST_F(ChildProcessTest, TheDirectoriesTheChildEndsWithComeBack) {
  System parent(drives());
  ChildRequest request;
  request.path = HANDOVER_CHILD;
  request.args = {"cd=C:\\WORK\\SUB", "drive=d"};
  request.hand_back = &parent;
  ChildResult r = runChild(request);
  ASSERT_EQ(r.exec_error, 0);
  ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
  EXPECT_EQ(parent.currentDrive(), 'D');
  std::string directory;
  ASSERT_EQ(parent.currentDirectory('C', directory), 0);
  EXPECT_EQ(directory, "WORK\\SUB");
}

TEST_F(ChildProcessTest, StartFailuresAndEndsAreReported) {
  testing::writeFile(host("plain.txt"), "not a program");
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> args;
    int exec_error;
    int exit_code;  // -1: ended by `signal`
    int signal;
  };
  const Case cases[] = {
      {"missing", host("missing"), {}, ENOENT, 0, 0},
      {"not runnable", host("plain.txt"), {}, EACCES, 0, 0},
      {"exit code", "/bin/sh", {"-c", "exit 3"}, 0, 3, 0},
      // The parent ignores Ctrl-C and broken pipes; the child has the ordinary ones.
      {"Ctrl-C ends it", "/bin/sh", {"-c", "kill -INT $$; exit 9"}, 0, -1, SIGINT},
      {"broken pipe ends it", "/bin/sh", {"-c", "kill -PIPE $$; exit 9"}, 0, -1, SIGPIPE},
  };
  struct sigaction ignore {
  }, saved_pipe{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved_pipe);
  for (const Case& c : cases) {
    ChildRequest request;
    request.path = c.path;
    request.args = c.args;
    request.env = {{"PATH", "/usr/bin:/bin"}};
    request.ignore_interrupts = true;
    ChildResult r = runChild(request);
    EXPECT_EQ(r.exec_error, c.exec_error) << c.name;
    if (c.exec_error != 0) continue;
    if (c.exit_code >= 0) {
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == c.exit_code) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == c.signal) << c.name;
    }
  }
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // the parent's own Ctrl-C handling is back
}

}  // namespace
}  // namespace dos
