// What a MOVE killed outright leaves beside its target, and how the next MOVE in that folder
// puts it right: the old file back under its name, spare copies removed, each said on a line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "leftovers.h"
#include "move_fixture.h"

namespace {

using namespace move::testing;

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

TEST(MoveLeftovers, NamesCarryTheTargetAndAreKnownAgain) {
  for (move::LeftoverKind kind : {move::LeftoverKind::kCopy, move::LeftoverKind::kOld}) {
    const std::string name = move::leftoverName(kind, 3, "Caf\xC3\xA9 list.TXT");
    move::Leftover parsed;
    ASSERT_TRUE(move::parseLeftover(name, parsed)) << name;
    EXPECT_EQ(parsed.kind, kind) << name;
    EXPECT_EQ(parsed.target, "Caf\xC3\xA9 list.TXT") << name;
    EXPECT_EQ(name[0], '.') << "a temporary entry stays out of DOS listings and wildcards";
  }
  // A target name too long to go with it is left out, and the entry is still known.
  const std::string long_name(250, 'n');
  const std::string name = move::leftoverName(move::LeftoverKind::kOld, 0, long_name);
  EXPECT_LE(name.size(), 255u);
  move::Leftover parsed;
  ASSERT_TRUE(move::parseLeftover(name, parsed)) << name;
  EXPECT_EQ(parsed.target, "");
  // Names a user may have chosen are not taken for ours.
  for (const char* other : {".MOVE-notes.txt", ".MOVE-copy-x-A.TXT", ".MOVE-old--A.TXT",
                            ".MOVE-old-12-A.TXT", ".MOVE-new-1.0-A.TXT", "MOVE-old-1.0-A.TXT"}) {
    EXPECT_FALSE(move::parseLeftover(other, parsed)) << other;
  }
}

// Every kind of leftover at once, in the folder moved into and in the current folder.
TEST(MoveLeftovers, TheNextMoveInTheFolderPutsThemRight) {
  TempDir c;
  writeFile(c / "NEW.TXT", "new");
  writeFile(c / "DST/.MOVE-copy-4000001.0-A.TXT", "half a copy");
  ASSERT_EQ(::symlink("X.TXT", (c / "DST/.MOVE-copy-4000001.1-D.TXT").c_str()), 0);
  writeFile(c / "DST/.MOVE-old-4000001.0-B.TXT", "old b");  // B.TXT itself is gone
  writeFile(c / "DST/.MOVE-old-4000001.1-C.TXT", "old c");
  writeFile(c / "DST/C.TXT", "new c");  // the file that replaced it
  writeFile(c / "DST/.MOVE-old-4000001.2", "name unknown");
  writeFile(c / "DST/.MOVE-notes.txt", "mine");
  writeFile(c / ".MOVE-old-4000001.0-R.TXT", "old r");

  auto result = runMove({c.path(), ""}, {"NEW.TXT", "DST"});
  const std::vector<std::string> expected_start = {
      "C:\\R.TXT: put back under its name; an interrupted MOVE had set it aside",
      "C:\\DST\\A.TXT: a temporary file left by an interrupted MOVE was removed",
      "C:\\DST\\D.TXT: a temporary file left by an interrupted MOVE was removed",
      "C:\\DST\\B.TXT: put back under its name; an interrupted MOVE had set it aside",
      "C:\\DST\\C.TXT: the old file an interrupted MOVE had replaced was removed",
  };
  std::string expected;
  for (const std::string& line : expected_start) expected += line + "\n";
  EXPECT_EQ(result.output.substr(0, expected.size()), expected) << result.output;
  // The nameless one is kept and named by the DOS name that reaches it.
  std::string rest = result.output.substr(std::min(expected.size(), result.output.size()));
  const std::string kept = rest.substr(0, rest.find('\n'));
  EXPECT_TRUE(startsWith(kept, "C:\\DST\\")) << kept;
  EXPECT_NE(kept.find(": set aside by an interrupted MOVE, its name unknown; rename it to keep it"),
            std::string::npos)
      << kept;
  EXPECT_EQ(rest.substr(rest.find('\n') + 1),
            "C:\\NEW.TXT => C:\\DST\\NEW.TXT [ok]\n        1 file(s) moved\n");
  EXPECT_EQ(result.status, 0);

  EXPECT_EQ(readFile(c / "R.TXT"), "old r");
  EXPECT_EQ(readFile(c / "DST/B.TXT"), "old b");
  EXPECT_EQ(readFile(c / "DST/C.TXT"), "new c");
  EXPECT_EQ(readFile(c / "DST/NEW.TXT"), "new");
  EXPECT_EQ(namesIn(c / "DST"), (std::vector<std::string>{".MOVE-notes.txt", ".MOVE-old-4000001.2",
                                                          "B.TXT", "C.TXT", "NEW.TXT"}));
  EXPECT_EQ(namesIn(c.path()), (std::vector<std::string>{"DST", "R.TXT"}));

  // Once put right, nothing more is said.
  writeFile(c / "MORE.TXT", "more");
  auto again = runMove({c.path(), ""}, {"MORE.TXT", "DST"});
  EXPECT_EQ(again.output.find("interrupted MOVE had"), std::string::npos) << again.output;
}

pid_t startMove(const Drives& drives, const std::vector<std::string>& args) {
  tf::support::ProcessOptions options;
  options.cwd = drives.c;
  options.env["TALLYFORGE_DRIVES"] = "C=" + drives.c + ";D=" + drives.d;
  std::vector<std::string> argv = {MOVE_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return tf::support::startProcess(argv, options);
}

// True when `folder` holds an entry that is neither the target nor another test file: a
// temporary entry of a move, whatever it is called.
bool hasLeftover(const std::string& folder) {
  for (const std::string& name : namesIn(folder)) {
    if (name != "BIG.DAT" && name != "SMALL.TXT") return true;
  }
  return false;
}

// Waits until a temporary entry of the move shows in `folder` (true) or the move ends (false,
// `status` then holds how).
bool waitForLeftover(pid_t pid, const std::string& folder, int& status) {
  for (;;) {
    if (hasLeftover(folder)) return true;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    sched_yield();
  }
}

std::string bigData() {
  std::string data(24 << 20, 'q');
  for (size_t i = 0; i < data.size(); i += 4096) data[i] = static_cast<char>(i / 4096);
  return data;
}

// SIGKILL half-way through a copy across file systems, and the same MOVE typed again: the
// leftover goes with a line saying so, and the file ends up whole in one place.
TEST_F(AcrossFileSystems, AMoveKilledIsPutRightByTheNext) {
  const std::string data = bigData();
  writeFile(here_ / "BIG.DAT", data);
  writeFile(other("BIG.DAT"), "the old one");
  pid_t pid = startMove(drives(), {"/Y", "BIG.DAT", "D:\\"});
  int status = 0;
  const bool killed = waitForLeftover(pid, other_path_, status);
  if (killed) {
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  const bool left = hasLeftover(other_path_);
  // The target keeps its name whenever the kill came.
  EXPECT_TRUE(exists(other("BIG.DAT")));
  if (!exists(here_ / "BIG.DAT")) {  // the move had finished after all
    EXPECT_TRUE(readFile(other("BIG.DAT")) == data);
    if (!left) return;
    writeFile(here_ / "BIG.DAT", "");  // something for the next MOVE to do
  }
  auto again = runMove(drives(), {"/Y", "BIG.DAT", "D:\\"});
  EXPECT_EQ(again.status, 0) << again.output;
  if (left) {
    EXPECT_NE(again.output.find("interrupted MOVE"), std::string::npos) << again.output;
  }
  EXPECT_EQ(namesIn(other_path_), std::vector<std::string>{"BIG.DAT"});
  EXPECT_FALSE(exists(here_ / "BIG.DAT"));
}

// A MOVE still at work (stopped here, as a slow disk would hold it) keeps its temporary copy
// while another MOVE works in the same folder.
TEST_F(AcrossFileSystems, AMoveAtWorkIsLeftAlone) {
  const std::string data = bigData();
  writeFile(here_ / "BIG.DAT", data);
  writeFile(here_ / "SMALL.TXT", "small");
  pid_t pid = startMove(drives(), {"BIG.DAT", "D:\\"});
  int status = 0;
  const bool at_work = waitForLeftover(pid, other_path_, status);
  if (at_work) ::kill(pid, SIGSTOP);
  std::vector<std::string> names = namesIn(other_path_);
  auto second = runMove(drives(), {"SMALL.TXT", "D:\\"});
  EXPECT_EQ(second.output, "C:\\SMALL.TXT => D:\\SMALL.TXT [ok]\n        1 file(s) moved\n");
  names.push_back("SMALL.TXT");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(namesIn(other_path_), names);  // the first MOVE's entries untouched
  if (at_work) {
    ::kill(pid, SIGCONT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  EXPECT_EQ(namesIn(other_path_), (std::vector<std::string>{"BIG.DAT", "SMALL.TXT"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(readFile(other("BIG.DAT")) == data);
  EXPECT_EQ(readFile(other("SMALL.TXT")), "small");
}

}  // namespace
