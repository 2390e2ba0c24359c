// The file commands of Commands II in the built tallyforge, in an 80x25 pseudo-terminal, doing
// their real work through COMMAND.COM, MOVE.EXE and SEARCH.COM on a folder mapped as C:.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "harness.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuReady = " Some very usful system commands ";
constexpr const char* kCommandsIIReady = "│1.  Move File(s)              │";
constexpr const char* kKeyWait = "Press any key to continue";

class FileCommandsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = drive_.path();
    write("SRC/A.TXT", "alpha");
    write("SRC/B.TXT", "beta");
    write("SRC/KEEP.DOC", "keep");
    fs::create_directories(dir_ / "DST");
    write("DEEP/L1/FINDME.DAT", "");
    write("DEEP/L1/L2/other.dat", "");
    write("TEMP/OLD.BAK", "old");
  }

  void write(const std::string& relative, const std::string& content) {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative) << content;
  }
  std::string read(const std::string& relative) {  // below C:, or an absolute path
    std::ifstream in(relative.front() == '/' ? fs::path(relative) : dir_ / relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) { return fs::exists(dir_ / relative); }

  Session start(const std::string& more_drives = "") {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string() + more_drives;
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
    return s;
  }
  // From the Main Menu: item `item` of Commands II, by its digit.
  static void choose(Session& s, int item) {
    s.send(keys::kRight);
    ASSERT_TRUE(s.waitForText(kCommandsIIReady)) << s.screen().dump();
    s.send(std::to_string(item));
  }
  static void answer(Session& s, const char* question, const std::string& text) {
    ASSERT_TRUE(s.waitForText(question)) << s.screen().dump();
    s.send(text + keys::kEnter);
  }
  // The key-wait return, then the Main Menu again.
  static void keyWaitThenMenu(Session& s) {
    ASSERT_TRUE(s.waitForText(kKeyWait)) << s.screen().dump();
    s.send(" ");
    ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  }
  static void quit(Session& s) {
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    s.send(keys::kEsc);
    auto end = s.waitForExit();
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited && end->code == 0);
    EXPECT_EQ(s.restoreProblems(), "");
  }

  TemporaryDrive drive_{"tf-files-e2e"};
  fs::path dir_;
};

TEST_F(FileCommandsE2eTest, MoveCopyAndFind) {
  Session s = start();
  choose(s, 1);
  answer(s, "Enter the Drive and Path to files", "C:\\SRC");
  answer(s, "    Enter the File or File spec to be moved", "*.TXT");
  answer(s, "Where do you want to place these files", "C:\\DST");
  ASSERT_TRUE(s.waitForText("        2 file(s) moved")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("C:\\SRC\\A.TXT => C:\\DST\\A.TXT [ok]"));
  keyWaitThenMenu(s);
  EXPECT_EQ(read("DST/A.TXT"), "alpha");
  EXPECT_EQ(read("DST/B.TXT"), "beta");
  EXPECT_FALSE(exists("SRC/A.TXT"));
  EXPECT_EQ(read("SRC/KEEP.DOC"), "keep");

  choose(s, 2);
  answer(s, "Enter the file or file spec to copy", "C:\\SRC\\KEEP.DOC");
  answer(s, "Where do you want to copy these files", "C:\\DST");
  ASSERT_TRUE(s.waitForText("1 file(s) copied")) << s.screen().dump();
  keyWaitThenMenu(s);
  EXPECT_EQ(read("DST/KEEP.DOC"), "keep");
  EXPECT_EQ(read("SRC/KEEP.DOC"), "keep");

  choose(s, 3);
  answer(s, "Enter the File or File Spec to look for", "*.dat");
  ASSERT_TRUE(s.waitForText("Enter the Drive to look in :")) << s.screen().dump();
  s.send("c");
  ASSERT_TRUE(s.waitForText("        2 file(s) found")) << s.screen().dump();
  const VirtualTerminal& t = s.screen();
  EXPECT_EQ(t.text(1, 1, 22), "C:\\DEEP\\L1\\FINDME.DAT ");
  EXPECT_EQ(t.text(2, 1, 24), "C:\\DEEP\\L1\\L2\\OTHER.DAT ");  // its DOS name
  keyWaitThenMenu(s);
  quit(s);
}

// The three endings of Delete File(s) on a real file: N at once back, another key nothing
// deleted, Y deleted.
TEST_F(FileCommandsE2eTest, DeleteOnlyOnY) {
  Session s = start();
  struct Step {
    const char* key;
    bool key_wait;
    bool deleted;
  } steps[] = {{"n", false, false}, {"\r", true, false}, {"y", true, true}};
  for (const Step& step : steps) {
    choose(s, 4);
    answer(s, "Enter the Drive and Sub Directory to Delete files", "C:\\TEMP\\");
    answer(s, "Enter the File(s) or File Spec to Delete", "OLD.BAK");
    ASSERT_TRUE(s.waitForText("Are you sure you want to delete C:\\TEMP\\OLD.BAK"))
        << s.screen().dump();
    s.send(step.key);
    if (step.key_wait) {
      keyWaitThenMenu(s);
    } else {
      ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
    }
    EXPECT_EQ(exists("TEMP/OLD.BAK"), !step.deleted) << step.key;
  }
  quit(s);
}

TEST_F(FileCommandsE2eTest, RenameNeverReplaces) {
  Session s = start();
  choose(s, 5);
  answer(s, "Where is the file to be renamed?  Enter for current :", "C:\\SRC");
  answer(s, "What file do you wish to rename?  Enter for NONE", "A.TXT");
  answer(s, "What would you like to call this file now?", "C:\\SRC\\B.TXT");
  ASSERT_TRUE(s.waitForText("Access denied")) << s.screen().dump();  // the error trap's screen
  keyWaitThenMenu(s);
  EXPECT_EQ(read("SRC/A.TXT"), "alpha");
  EXPECT_EQ(read("SRC/B.TXT"), "beta");

  choose(s, 5);
  answer(s, "Where is the file to be renamed?  Enter for current :", "C:\\SRC");
  answer(s, "What file do you wish to rename?  Enter for NONE", "A.TXT");
  answer(s, "What would you like to call this file now?", "C:\\SRC\\NEW.TXT");
  keyWaitThenMenu(s);
  EXPECT_EQ(read("SRC/NEW.TXT"), "alpha");
  EXPECT_FALSE(exists("SRC/A.TXT"));
  quit(s);
}

// Attribute 32 (no stored bits: the archive bit) and 0, and the two refusals that change nothing.
TEST_F(FileCommandsE2eTest, SetFileAttributes) {
  write("ATTR/ARCH.TXT", "a");
  write("ATTR/PLAIN.TXT", "p");
  if (::setxattr((dir_ / "ATTR/PLAIN.TXT").c_str(), "user.DOSATTRIB", "0x0", 3, 0) != 0)
    GTEST_SKIP() << "no user extended attributes on " << dir_;
  Session s = start();
  struct Step {
    const char* name;
    const char* reply;
    const char* shown;
  } steps[] = {
      {"ARCH.TXT", "r", "C:\\ATTR\\ARCH.TXT is now  Read Only "},
      {"PLAIN.TXT", "H", "C:\\ATTR\\PLAIN.TXT is now  Hidden  Normal "},
      {"PLAIN.TXT", "x", "Nothing Was Changed!"},  // none of the four letters
      {"NONE.TXT", nullptr, "C:\\ATTR\\NONE.TXT - File not found"},
  };
  for (const Step& step : steps) {
    choose(s, 6);
    ASSERT_TRUE(s.waitForText("You are about to change the Attribute of a file in this directory"))
        << s.screen().dump();
    s.send(" ");
    answer(s, "     Location of the file to change attributes", "C:\\ATTR\\");
    answer(s, "       Name of file to change attribute", step.name);
    if (step.reply) answer(s, "Change is to N,R,H,S ==> ", step.reply);
    ASSERT_TRUE(s.waitForText(step.shown)) << s.screen().dump();
    keyWaitThenMenu(s);
  }
  struct stat st {};
  ::stat((dir_ / "ATTR/ARCH.TXT").c_str(), &st);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);  // read-only on the host
  char value[8] = {};
  ssize_t n = ::getxattr((dir_ / "ATTR/PLAIN.TXT").c_str(), "user.DOSATTRIB", value, sizeof value);
  EXPECT_EQ(std::stoi(std::string(value, n > 0 ? n : 0), nullptr, 16), 2);  // hidden, and no more
  quit(s);
}

// D: on another file system: a tmpfs of this test process's own (a private mount namespace,
// which the program inherits), else /dev/shm when it is another device than C:'s folder.
TEST_F(FileCommandsE2eTest, MoveToAnotherFileSystem) {
  TemporaryDrive other_drive{"tf-files-e2e-d"};
  std::string other = other_drive.path().string();
  struct stat c {
  }, d{};
  bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount("tmpfs", other.c_str(), "tmpfs", 0, "size=1m") == 0;
  if (!mounted) {
    if (::stat("/dev/shm", &d) != 0 || ::stat(dir_.c_str(), &c) != 0 || c.st_dev == d.st_dev)
      GTEST_SKIP() << "no second file system: no private tmpfs, no /dev/shm";
    char pattern[] = "/dev/shm/tf-files-e2e-XXXXXX";
    if (!mkdtemp(pattern)) GTEST_SKIP() << "/dev/shm is not writable";
    other = pattern;
  }
  ::stat(dir_.c_str(), &c);
  ::stat(other.c_str(), &d);
  ASSERT_NE(c.st_dev, d.st_dev);
  {
    Session s = start(";D=" + other);
    choose(s, 1);
    answer(s, "Enter the Drive and Path to files", "C:\\SRC");
    answer(s, "    Enter the File or File spec to be moved", "*.*");
    answer(s, "Where do you want to place these files", "D:");
    ASSERT_TRUE(s.waitForText("        3 file(s) moved")) << s.screen().dump();
    keyWaitThenMenu(s);
    quit(s);
  }
  EXPECT_EQ(read(other + "/A.TXT"), "alpha");
  EXPECT_EQ(read(other + "/KEEP.DOC"), "keep");
  EXPECT_FALSE(exists("SRC/A.TXT"));
  EXPECT_FALSE(exists("SRC/KEEP.DOC"));
  if (mounted)
    ::umount2(other.c_str(), MNT_DETACH);
  else
    fs::remove_all(other);
}

}  // namespace
}  // namespace tf::e2e
