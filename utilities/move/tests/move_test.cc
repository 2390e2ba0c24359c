// MOVE.EXE as the user runs it: the lines it prints and what is left on the disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "move_fixture.h"

namespace {

using namespace move::testing;

// Within one file system: the command line, the answer typed (if asked), what MOVE says, and
// what each file holds afterwards ("" for no file).
struct Case {
  const char* what;
  std::vector<std::string> args;
  std::string input;
  std::string output;
  int status;
  std::vector<std::pair<std::string, std::string>> after;  // relative path, content
};

TEST(MoveTest, WithinOneFileSystem) {
  const Case cases[] = {
      {"one file into a folder",
       {"A.TXT", "DST"},
       "",
       "C:\\A.TXT => C:\\DST\\A.TXT [ok]\n        1 file(s) moved\n",
       0,
       {{"A.TXT", ""}, {"DST/A.TXT", "alpha"}}},
      {"wildcards into a folder, case of the pattern ignored; b.txt is B.TXT",
       {"c:\\*.txt", "C:\\DST\\"},
       "",
       "C:\\A.TXT => C:\\DST\\A.TXT [ok]\nOverwrite C:\\DST\\B.TXT (Yes/No/All)? \n"
       "C:\\B.TXT => C:\\DST\\B.TXT [not replaced]\n        1 file(s) moved\n",
       1,
       {{"DST/A.TXT", "alpha"},
        {"B.TXT", "beta"},
        {"DST/b.txt", "old b"},
        {"OLD/KEEP.DOC", "keep"}}},
      {"a new name",
       {"A.TXT", "NEW.TXT"},
       "",
       "C:\\A.TXT => C:\\NEW.TXT [ok]\n        1 file(s) moved\n",
       0,
       {{"A.TXT", ""}, {"NEW.TXT", "alpha"}}},
      {"a folder renamed",
       {"OLD", "RENAMED"},
       "",
       "C:\\OLD => C:\\RENAMED [ok]\n        1 file(s) moved\n",
       0,
       {{"OLD/KEEP.DOC", ""}, {"RENAMED/KEEP.DOC", "keep"}}},
      {"an existing file kept on N",
       {"B.TXT", "DST"},
       "n\n",
       "Overwrite C:\\DST\\B.TXT (Yes/No/All)? \nC:\\B.TXT => C:\\DST\\B.TXT [not replaced]\n      "
       "  0 file(s) moved\n",
       1,
       {{"B.TXT", "beta"}, {"DST/b.txt", "old b"}}},
      {"an existing file kept without an answer",
       {"B.TXT", "DST"},
       "",
       "Overwrite C:\\DST\\B.TXT (Yes/No/All)? \nC:\\B.TXT => C:\\DST\\B.TXT [not replaced]\n      "
       "  0 file(s) moved\n",
       1,
       {{"B.TXT", "beta"}, {"DST/b.txt", "old b"}}},
      {"an existing file replaced on Y",
       {"B.TXT", "DST"},
       "y\n",
       "Overwrite C:\\DST\\B.TXT (Yes/No/All)? \nC:\\B.TXT => C:\\DST\\B.TXT [ok]\n        1 "
       "file(s) moved\n",
       0,
       {{"B.TXT", ""}, {"DST/b.txt", "beta"}}},
      {"an existing file replaced with /Y",
       {"/Y", "B.TXT", "DST"},
       "",
       "C:\\B.TXT => C:\\DST\\B.TXT [ok]\n        1 file(s) moved\n",
       0,
       {{"B.TXT", ""}, {"DST/b.txt", "beta"}}},
      {"never onto a device, which would throw the file away",
       {"A.TXT", "nul"},
       "",
       "Invalid destination - nul\n",
       1,
       {{"A.TXT", "alpha"}, {"nul", ""}}},
      {"nor onto a device in a folder, with an extension",
       {"A.TXT", "DST\\LPT1.DAT"},
       "",
       "Invalid destination - DST\\LPT1.DAT\n",
       1,
       {{"A.TXT", "alpha"}, {"DST/LPT1.DAT", ""}}},
      {"the file onto itself",
       {"A.TXT", "C:\\"},
       "",
       "C:\\A.TXT => C:\\A.TXT [File cannot be moved onto itself]\n        0 file(s) moved\n",
       1,
       {{"A.TXT", "alpha"}}},
      {"a missing source",
       {"NONE.TXT", "DST"},
       "",
       "File not found - NONE.TXT\n",
       1,
       {{"A.TXT", "alpha"}}},
      {"no match for a pattern", {"*.XYZ", "DST"}, "", "File not found - *.XYZ\n", 1, {}},
      {"an unmapped drive",
       {"Q:\\A.TXT", "DST"},
       "",
       "Invalid drive specification - Q:\\A.TXT\n",
       1,
       {}},
      {"a missing destination folder",
       {"A.TXT", "C:\\NOWHERE\\A.TXT"},
       "",
       "Path not found - C:\\NOWHERE\\A.TXT\n",
       1,
       {{"A.TXT", "alpha"}}},
      {"a destination folder named with a backslash that is not there",
       {"A.TXT", "NEWDIR\\"},
       "",
       "Path not found - NEWDIR\\\n",
       1,
       {{"A.TXT", "alpha"}}},
      {"several files to one name",
       {"*.TXT", "ONE.TXT"},
       "",
       "Cannot move multiple files to a single file\n",
       1,
       {{"A.TXT", "alpha"}, {"ONE.TXT", ""}}},
      {"nothing named", {}, "", "Required parameter missing\n", 1, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir / "A.TXT", "alpha");
    writeFile(dir / "B.TXT", "beta");
    writeFile(dir / "DST/b.txt", "old b");
    writeFile(dir / "OLD/KEEP.DOC", "keep");
    auto result = runMove({dir.path(), ""}, c.args, c.input);
    EXPECT_EQ(result.output, c.output) << c.what;
    EXPECT_EQ(result.status, c.status) << c.what;
    for (const auto& [path, content] : c.after) {
      if (content.empty()) {
        EXPECT_FALSE(exists(dir / path)) << c.what << ": " << path;
      } else {
        EXPECT_EQ(readFile(dir / path), content) << c.what << ": " << path;
      }
    }
  }
}

TEST(MoveTest, ReadOnlyFilesMoveAndStayReadOnly) {
  TempDir dir;
  writeFile(dir / "RO.TXT", "locked");
  ::chmod((dir / "RO.TXT").c_str(), 0444);
  writeFile(dir / "DST/x", "");
  auto result = runMove({dir.path(), ""}, {"RO.TXT", "DST"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(readFile(dir / "DST/RO.TXT"), "locked");
  EXPECT_TRUE(isReadOnly(dir / "DST/RO.TXT"));
}

// DOS names are one in any case, accented letters too: an existing "café.txt" is the target of
// "CAFÉ.TXT" and is asked about, never joined by a second file that differs only in case.
TEST(MoveTest, ATargetInAnotherCaseIsTheSameFile) {
  TempDir dir;
  writeFile(dir / "CAF\xC3\x89.TXT", "new");
  writeFile(dir / "DST/caf\xC3\xA9.txt", "old");
  writeFile(dir / "DST/notes.TXT", "notes");
  writeFile(dir / "NOTES.TXT", "new notes");
  auto result = runMove({dir.path(), ""}, {"*.TXT", "DST"}, "n\nn\n");
  // The messages name the files by their DOS names.
  EXPECT_EQ(result.output,
            "Overwrite C:\\DST\\CAF\xC3\x89.TXT (Yes/No/All)? \n"
            "C:\\CAF\xC3\x89.TXT => C:\\DST\\CAF\xC3\x89.TXT [not replaced]\n"
            "Overwrite C:\\DST\\NOTES.TXT (Yes/No/All)? \n"
            "C:\\NOTES.TXT => C:\\DST\\NOTES.TXT [not replaced]\n        0 file(s) moved\n");
  EXPECT_EQ(namesIn(dir / "DST"), (std::vector<std::string>{"caf\xC3\xA9.txt", "notes.TXT"}));
}

TEST(MoveTest, ReadOnlyTargetIsNeverReplaced) {
  TempDir dir;
  writeFile(dir / "A.TXT", "new");
  writeFile(dir / "DST/A.TXT", "old");
  ::chmod((dir / "DST/A.TXT").c_str(), 0444);
  auto result = runMove({dir.path(), ""}, {"/Y", "A.TXT", "DST"});
  EXPECT_EQ(result.output,
            "C:\\A.TXT => C:\\DST\\A.TXT [Access denied]\n        0 file(s) moved\n");
  EXPECT_EQ(readFile(dir / "A.TXT"), "new");
  EXPECT_EQ(readFile(dir / "DST/A.TXT"), "old");
}

TEST_F(AcrossFileSystems, CopiesChecksThenDeletes) {
  std::string data(100000, 'x');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  writeFile(here_ / "BIG.DAT", data);
  writeFile(here_ / "RO.TXT", "read only");
  ::chmod((here_ / "RO.TXT").c_str(), 0444);
  struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (here_ / "BIG.DAT").c_str(), old_times, 0);
  bool xattrs = ::setxattr((here_ / "BIG.DAT").c_str(), "user.DOSATTRIB", "0x20", 4, 0) == 0;

  auto result = runMove(drives(), {"C:\\*.*", "D:\\"});
  EXPECT_EQ(
      result.output,
      "C:\\BIG.DAT => D:\\BIG.DAT [ok]\nC:\\RO.TXT => D:\\RO.TXT [ok]\n        2 file(s) moved\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(readFile(other("BIG.DAT")) == data);
  EXPECT_EQ(readFile(other("RO.TXT")), "read only");
  EXPECT_TRUE(isReadOnly(other("RO.TXT")));
  EXPECT_FALSE(exists(here_ / "BIG.DAT"));
  EXPECT_FALSE(exists(here_ / "RO.TXT"));
  struct stat st {};
  ::stat(other("BIG.DAT").c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  // The DOS hidden/system/archive bits travel with the file where the other side keeps them.
  writeFile(other("probe"), "");
  bool other_xattrs = ::setxattr(other("probe").c_str(), "user.probe", "1", 1, 0) == 0;
  ::unlink(other("probe").c_str());
  if (xattrs && other_xattrs) {
    char value[16] = {};
    ssize_t n = ::getxattr(other("BIG.DAT").c_str(), "user.DOSATTRIB", value, sizeof value);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<size_t>(n) : 0), "0x20");
  }
  EXPECT_EQ(namesIn(other_path_), (std::vector<std::string>{"BIG.DAT", "RO.TXT"}));
}

TEST_F(AcrossFileSystems, ExistingTargetIsKeptUnlessYes) {
  writeFile(here_ / "A.TXT", "new");
  writeFile(other("A.TXT"), "old");
  auto kept = runMove(drives(), {"A.TXT", "D:\\"}, "n\n");
  EXPECT_EQ(readFile(here_ / "A.TXT"), "new");
  EXPECT_EQ(readFile(other("A.TXT")), "old");
  EXPECT_NE(kept.output.find("[not replaced]"), std::string::npos) << kept.output;
  auto replaced = runMove(drives(), {"/Y", "A.TXT", "D:\\"});
  EXPECT_EQ(replaced.status, 0) << replaced.output;
  EXPECT_EQ(readFile(other("A.TXT")), "new");
  EXPECT_FALSE(exists(here_ / "A.TXT"));
}

// The copy stops half-way (the write limit stands for a full disk): the source stays whole and
// no part of the copy is left behind.
TEST_F(AcrossFileSystems, AFullDiskLosesNothing) {
  std::string data(200000, 'z');
  writeFile(here_ / "BIG.DAT", data);
  auto result = runMove(drives(), {"BIG.DAT", "D:\\"}, "", 65536);
  EXPECT_EQ(result.output,
            "C:\\BIG.DAT => D:\\BIG.DAT [Insufficient disk space]\n        0 file(s) moved\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(readFile(here_ / "BIG.DAT") == data);
  EXPECT_TRUE(namesIn(other_path_).empty());
  if (mounted_ &&  // and a real one: the tmpfs made to hold 256 KiB
      ::mount(nullptr, other_path_.c_str(), nullptr, MS_REMOUNT, "size=256k") == 0) {
    std::string huge(400000, 'h');
    writeFile(here_ / "HUGE.DAT", huge);
    auto full = runMove(drives(), {"HUGE.DAT", "D:\\"});
    EXPECT_NE(full.output.find("[Insufficient disk space]"), std::string::npos) << full.output;
    EXPECT_TRUE(readFile(here_ / "HUGE.DAT") == huge);
    EXPECT_TRUE(namesIn(other_path_).empty());
  }
}

TEST_F(AcrossFileSystems, FoldersAndLinks) {
  writeFile(here_ / "DIR/IN.TXT", "inside");
  ::symlink("DIR/IN.TXT", (here_ / "LINK.TXT").c_str());
  auto folder = runMove(drives(), {"DIR", "D:\\"});
  EXPECT_EQ(
      folder.output,
      "C:\\DIR => D:\\DIR [Cannot move a directory to another drive]\n        0 file(s) moved\n");
  EXPECT_EQ(readFile(here_ / "DIR/IN.TXT"), "inside");
  auto link = runMove(drives(), {"LINK.TXT", "D:\\"});
  EXPECT_EQ(link.status, 0) << link.output;
  char target[64] = {};
  EXPECT_GT(::readlink(other("LINK.TXT").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "DIR/IN.TXT");  // the link itself, not what it points to
  EXPECT_FALSE(exists(here_ / "LINK.TXT"));
}

// Ctrl-C at any moment of a move across file systems: the file is afterwards in exactly one
// place, whole, and no temporary copy is left (the copy may have been finished or not).
TEST_F(AcrossFileSystems, CtrlCLosesNothing) {
  std::string data(24 << 20, 'q');
  for (size_t i = 0; i < data.size(); i += 4096) data[i] = static_cast<char>(i / 4096);
  writeFile(here_ / "BIG.DAT", data);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::chdir(here_.path().c_str());
    ::setenv("TALLYFORGE_DRIVES", ("C=" + here_.path() + ";D=" + other_path_).c_str(), 1);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(MOVE_EXE, MOVE_EXE, "BIG.DAT", "D:\\", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait for the copy to begin (its temporary file in D:), or for the end.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 200000 && !ended; ++i) {
    if (!namesIn(other_path_).empty()) break;
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    sched_yield();
  }
  if (!ended) {
    ::kill(pid, SIGINT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  bool at_source = exists(here_ / "BIG.DAT"), at_target = exists(other("BIG.DAT"));
  EXPECT_NE(at_source, at_target);
  EXPECT_TRUE(readFile(at_source ? here_ / "BIG.DAT" : other("BIG.DAT")) == data);
  std::vector<std::string> left = namesIn(other_path_);
  EXPECT_EQ(left, at_target ? std::vector<std::string>{"BIG.DAT"} : std::vector<std::string>{});
}

// A source that cannot be removed once its copy is in place (here an immutable file): the copy
// goes again and a target the user agreed to replace is back as it was, so nothing is lost.
TEST_F(AcrossFileSystems, ASourceThatCannotGoKeepsTheOldTarget) {
  writeFile(here_ / "STUCK.TXT", "new");
  writeFile(other("STUCK.TXT"), "old");
  int fd = ::open((here_ / "STUCK.TXT").c_str(), O_RDONLY);
  int flags = 0;
  bool immutable = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!immutable) {
    if (fd >= 0) ::close(fd);
    GTEST_SKIP() << "this file system or user cannot make a file immutable";
  }
  auto result = runMove(drives(), {"/Y", "STUCK.TXT", "D:\\"});
  auto none = runMove(drives(), {"STUCK.TXT", "D:\\NEWNAME.TXT"});
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_EQ(result.output,
            "C:\\STUCK.TXT => D:\\STUCK.TXT [Access denied]\n        0 file(s) moved\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(none.status, 1) << none.output;
  EXPECT_EQ(readFile(here_ / "STUCK.TXT"), "new");
  EXPECT_EQ(readFile(other("STUCK.TXT")), "old");
  EXPECT_EQ(namesIn(other_path_), std::vector<std::string>{"STUCK.TXT"});
}

}  // namespace
