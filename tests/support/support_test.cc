#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/dos_drive.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/temp_folder.h"

namespace tf::support {
namespace {

struct RunCase {
  const char* name;
  std::vector<std::string> argv;
  std::string input;
  int status;
  int exit_code;
  int signal;
  std::string output;
};

TEST(RunProcess, ReportsWhatTheChildDidAndHowItEnded) {
  const std::vector<RunCase> cases = {
      {"exit status", {"sh", "-c", "exit 3"}, "", 3, 3, 0, ""},
      {"stdin then closed", {"cat"}, "typed\n", 0, 0, 0, "typed\n"},
      {"stderr with stdout", {"sh", "-c", "echo out; echo err >&2"}, "", 0, 0, 0, "out\nerr\n"},
      {"a signal", {"sh", "-c", "kill -TERM $$"}, "", 128 + SIGTERM, -1, SIGTERM, ""},
      {"not found", {"/nonexistent/program"}, "", 127, 127, 0, ""},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options;
    options.input = c.input;
    const ProcessResult r = runProcess(c.argv, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(RunProcess, GivesTheFolderTheEnvironmentAndSeparateStderr) {
  TempFolder folder;
  ProcessOptions options;
  options.cwd = folder.path();
  options.env = {{"TF_SUPPORT_PROBE", "yes"}};
  options.separate_stderr = true;
  const ProcessResult r =
      runProcess({"sh", "-c", "pwd; echo \"$TF_SUPPORT_PROBE\"; echo err >&2"}, options);
  EXPECT_EQ(r.output, folder.path() + "\nyes\n");
  EXPECT_EQ(r.errors, "err\n");

  options.clean_env = true;
  options.separate_stderr = false;
  const ProcessResult clean =
      runProcess({"sh", "-c", "echo \"$HOME|$TF_SUPPORT_PROBE|$TZ\""}, options);
  EXPECT_EQ(clean.output, "|yes|UTC\n");
}

TEST(RunProcess, InterruptsWhenTheOutputSaysSo) {
  ProcessOptions options;
  options.interrupt_when = [](const std::string& so_far) {
    return so_far.find("ready") != std::string::npos;
  };
  options.after_interrupt = "after\n";
  // The shell notes the interrupt, then reads what came after it.
  const ProcessResult r = runProcess(
      {"sh", "-c",
       "trap 'echo caught' INT; echo ready; while ! read line; do :; done; echo \"got $line\""},
      options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "ready\ncaught\ngot after\n");
}

TEST(RunProcess, LimitsTheSizeOfFilesTheChildWrites) {
  TempFolder folder;
  ProcessOptions options;
  options.cwd = folder.path();
  options.file_size_limit = 10;
  const ProcessResult r = runProcess({"sh", "-c", "head -c 100 /dev/zero > big"}, options);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(folder.read("big").size(), 10u);
}

TEST(RunProcess, LimitsHowManyProcessesTheChildMayRunAtOnce) {
  // Each level starts the next and waits for it, so a nest of N levels holds N processes.
  TempFolder folder;
  folder.write("nest",
               "#!/bin/sh\nif [ \"$1\" -gt 1 ]; then \"$0\" $(($1 - 1)) || exit 1; fi\n"
               "echo level $1\n",
               0755);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);  // as root the child is another user
  ProcessOptions options;
  options.process_limit = 8;
  ProcessResult r = runProcess({folder / "nest", "4"}, options);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("level 4\n"), std::string::npos) << r.output;
  r = runProcess({folder / "nest", "20"}, options);
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("level 20\n"), std::string::npos) << "the limit held: " << r.output;
}

TEST(StartProcess, RunsWithoutWaitingAndGivesTheStatusLater) {
  TempFolder folder;
  ProcessOptions options;
  options.cwd = folder.path();
  const pid_t pid = startProcess({"sh", "-c", "echo done > mark; exit 5"}, options);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitProcess(pid), 5);
  EXPECT_EQ(folder.read("mark"), "done\n");
}

TEST(TempFolder, HoldsFilesAndGoesAwayWithReadOnlyFolders) {
  std::string kept;
  {
    TempFolder folder("tfsupport");
    kept = folder.path();
    folder.write("a/b/c.txt", "bytes", 0444);
    EXPECT_EQ(folder.read("a/b/c.txt"), "bytes");
    EXPECT_TRUE(folder.exists("a/b"));
    EXPECT_FALSE(folder.exists("missing"));
    std::filesystem::create_symlink("nowhere", folder / "dangling");
    EXPECT_TRUE(folder.exists("dangling"));
    chmod((folder / "a").c_str(), 0555);
  }
  EXPECT_FALSE(exists(kept));
}

TEST(DosDrive, RunsProgramsOnItsDrives) {
  DosDrive drive("tfdrive");
  TempFolder other("tfdrive-d");
  drive.map('d', other.path());
  EXPECT_EQ(drive.driveMap(), "C=" + drive.path() + ";D=" + other.path());
  drive.makeFolder("Sub");
  const ProcessResult r = drive.run("sh", {"-c", "echo \"$TALLYFORGE_DRIVES|$EXTRA|$(pwd)\"; cat"},
                                    "Sub", "typed", {"EXTRA=x=y"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, drive.driveMap() + "|x=y|" + (drive / "Sub") + "\ntyped");
  // A DOS program of the build is found by its DOS name, in the build's dos/ folder.
  EXPECT_EQ(dosProgram("COMMAND.COM"), dosProgramsFolder() + "/COMMAND.COM");
  drive.limitFileSize(10);
  const pid_t pid = drive.start("sh", {"-c", "head -c 100 /dev/zero > big; exit 3"});
  EXPECT_EQ(DosDrive::wait(pid), 3);
  EXPECT_EQ(drive.read("big").size(), 10u);
}

TEST(RunAtTerminal, AnswersThePromptOnATerminal) {
  const PtyRun r = runAtTerminal(
      {"/bin/sh", "-c",
       "test -t 0 || exit 9; printf 'Go? '; stty -icanon -echo;"
       " answer=$(dd bs=1 count=1 2>/dev/null); stty icanon echo; echo \"<$answer>\""},
      {}, "", "Go? ", "y");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("<y>"), std::string::npos) << r.output;
  EXPECT_TRUE(r.line_mode_back);
}

}  // namespace
}  // namespace tf::support
