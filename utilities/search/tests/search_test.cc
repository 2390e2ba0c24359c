// SEARCH.COM as the user runs it over small fixture trees: what it prints, in which order.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "doslib/dos_name.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "utilities/common/pseudo_fs.h"

namespace {

using TempDir = tf::support::TempFolder;
using tf::support::writeFile;

tf::support::ProcessResult runSearch(const std::string& drive_c,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& wrapper = {},
                                     const std::map<std::string, std::string>& env = {}) {
  std::vector<std::string> argv = wrapper;
  argv.push_back(SEARCH_COM);
  argv.insert(argv.end(), args.begin(), args.end());
  tf::support::ProcessOptions options;
  options.cwd = drive_c;
  options.env["TALLYFORGE_DRIVES"] = "C=" + drive_c + ";D=" + drive_c + "/DEEP";
  for (const auto& [name, value] : env) options.env[name] = value;
  return tf::support::runProcess(argv, options);
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    writeFile(dir_ / "DEEP/L1/FINDME.DAT", "");
    writeFile(dir_ / "DEEP/L1/L2/findme.dat", "");
    writeFile(dir_ / "DEEP/other.txt", "");
    writeFile(dir_ / "A.DAT", "");
    writeFile(dir_ / "A B/C.DAT", "");
    writeFile(dir_ / "A.B/D.DAT", "");
    writeFile(dir_ / "NOTES.TXT", "");
    writeFile(dir_ / "NOEXT", "");
    ::mkdir((dir_ / "EMPTY.DAT").c_str(), 0755);  // a folder is no match
  }
  TempDir dir_;
  // Every .DAT file of the tree, in DOS names ("A B" is an alias) and tree order: the separator
  // sorts below every other character, so a folder's files come before its neighbours.
  const std::string all_dat_ = "C:\\A.B\\D.DAT\nC:\\A.DAT\nC:\\" + dos::aliasOf("A B") +
                               "\\C.DAT\nC:\\DEEP\\L1\\FINDME.DAT\nC:\\DEEP\\L1\\L2\\FINDME.DAT\n";
};

TEST_F(SearchTest, FindsEveryMatchInTreeOrder) {
  ASSERT_GT(dos::aliasOf("A B"), "A.DAT");  // the order all_dat_ has them in
  struct Case {
    std::string spec;
    std::string output;
    int status;
  } cases[] = {
      // In the current drive's every folder, whatever the current folder; names as DOS names.
      {"*.DAT", all_dat_ + "        5 file(s) found\n", 0},
      {"c:findme.dat",
       "C:\\DEEP\\L1\\FINDME.DAT\nC:\\DEEP\\L1\\L2\\FINDME.DAT\n        2 file(s) found\n", 0},
      {"C:\\DEEP\\L1\\L2\\*.*", "C:\\DEEP\\L1\\L2\\FINDME.DAT\n        1 file(s) found\n", 0},
      {"D:*.TXT", "D:\\OTHER.TXT\n        1 file(s) found\n", 0},
      {"C:\\" + dos::aliasOf("A B") + "\\*.*",
       "C:\\" + dos::aliasOf("A B") + "\\C.DAT\n        1 file(s) found\n", 0},
      {"no?xt", "C:\\NOEXT\n        1 file(s) found\n", 0},
      {"*.", "C:\\NOEXT\n        1 file(s) found\n", 0},
      {"*.XYZ", "File not found\n", 1},
      {"Q:*.*", "Invalid drive specification\n", 1},
      {"1:*.*", "Invalid drive specification\n", 1},
      {"\x1b:*.*", "Invalid drive specification\n", 1},
      {"C:\\NOWHERE\\*.DAT", "Path not found - C:\\NOWHERE\\\n", 1},
  };
  for (const auto& c : cases) {
    auto result = runSearch(dir_.path(), {c.spec});
    EXPECT_EQ(result.output, c.output) << c.spec;
    EXPECT_EQ(result.status, c.status) << c.spec;
  }
}

// A bare name found nowhere on the current drive is looked for in the DOS PATH's folders (each
// once; those on the current drive were searched already), and the output says so; a name with
// a drive or a path is looked for only where it says.
TEST_F(SearchTest, ABareNameNotOnTheDriveIsLookedForOnThePath) {
  TempDir programs;
  writeFile(programs / "PKSFX.PGM", "stub");
  writeFile(programs / "Tools/PKSFX.PGM", "not this: the PATH's folders are not walked");
  writeFile(dir_ / "DEEP/L1/ONDRIVE.PGM", "");
  writeFile(programs / "ONDRIVE.PGM", "");
  const std::map<std::string, std::string> env = {
      {"TALLYFORGE_DRIVES", "C=" + dir_.path() + ";Z=" + programs.path()},
      {"TALLYFORGE_PATH", "C:\\DEEP;Q:\\;Z:\\;z:\\"}};
  struct Case {
    const char* spec;
    const char* output;
    int status;
  } cases[] = {
      {"pksfx.pgm", "Not on drive C:, but in the PATH:\nZ:\\PKSFX.PGM\n        1 file(s) found\n",
       0},
      {"*.PGM", "C:\\DEEP\\L1\\ONDRIVE.PGM\n        1 file(s) found\n", 0},
      {"C:PKSFX.PGM", "File not found\n", 1},
      {"\\PKSFX.PGM", "File not found\n", 1},
      {"NOWHERE.PGM", "File not found\n", 1},
  };
  for (const auto& c : cases) {
    auto result = runSearch(dir_.path(), {c.spec}, {}, env);
    EXPECT_EQ(result.output, c.output) << c.spec;
    EXPECT_EQ(result.status, c.status) << c.spec;
  }
}

TEST_F(SearchTest, WrongCommandLines) {
  EXPECT_EQ(runSearch(dir_.path(), {}).output, "Required parameter missing\n");
  EXPECT_EQ(runSearch(dir_.path(), {"*.DAT", "*.TXT"}).output, "Too many parameters - *.TXT\n");
  EXPECT_NE(runSearch(dir_.path(), {"/?"}).output.find("Usage:  SEARCH"), std::string::npos);
  EXPECT_EQ(runSearch(dir_.path(), {"/x"}).output, "Invalid switch - /x\n");
  EXPECT_EQ(runSearch(dir_.path(), {"*.DAT", "/S"}).output, "Invalid switch - /S\n");
}

// A link is listed by its own name but never followed: the loop back to the top and the link to
// a folder full of matches add nothing else.
TEST_F(SearchTest, LinksAreNotFollowed) {
  ::symlink(dir_.path().c_str(), (dir_ / "DEEP/LOOP").c_str());
  ::symlink((dir_ / "DEEP").c_str(), (dir_ / "LINKED.DAT").c_str());
  auto result = runSearch(dir_.path(), {"*.DAT"});
  EXPECT_EQ(result.output, all_dat_ + "C:\\LINKED.DAT\n        6 file(s) found\n");
}

// A bind mount inside the drive (a folder elsewhere, on the same file system) and a file system
// mounted there are not the drive's: not searched. A folder named as the start is.
TEST_F(SearchTest, OtherMountsInsideTheDriveAreNotSearched) {
  TempDir outside("search-outside");
  writeFile(outside / "ELSE.DAT", "");
  ::mkdir((dir_ / "BOUND").c_str(), 0755);
  ::mkdir((dir_ / "DISK").c_str(), 0755);
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(outside.path().c_str(), (dir_ / "BOUND").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "the kernel refuses a private mount namespace here";
  }
  const bool disk = ::mount("tmpfs", (dir_ / "DISK").c_str(), "tmpfs", 0, "size=1m") == 0;
  if (disk) writeFile(dir_ / "DISK/OTHER.DAT", "");
  auto whole = runSearch(dir_.path(), {"*.DAT"});
  auto named = runSearch(dir_.path(), {"C:\\BOUND\\*.DAT"});
  ::umount2((dir_ / "BOUND").c_str(), MNT_DETACH);
  if (disk) ::umount2((dir_ / "DISK").c_str(), MNT_DETACH);
  EXPECT_EQ(whole.output, all_dat_ + "        5 file(s) found\n");
  EXPECT_EQ(named.output, "C:\\BOUND\\ELSE.DAT\n        1 file(s) found\n");
}

// Names as DOS names: upper case, and an alias for a name with a character CP437 lacks or a
// control character (which never reaches the terminal); the pattern matches those names.
TEST_F(SearchTest, NamesShownAsTheirDosNames) {
  writeFile(dir_ / "X/caf\xC3\xA9.dat", "");
  writeFile(dir_ / "X/caf\xC3\xA9\xE2\x82\xAC.dat", "");
  writeFile(dir_ / "X/esc\x1b[2J.dat", "");
  auto result = runSearch(dir_.path(), {"C:\\X\\*.DAT"});
  std::vector<std::string> names = {"CAF\xC3\x89.DAT", dos::aliasOf("caf\xC3\xA9\xE2\x82\xAC.dat"),
                                    dos::aliasOf("esc\x1b[2J.dat")};
  std::sort(names.begin() + 1, names.end());
  ASSERT_LT(names[0], names[1]);
  EXPECT_EQ(result.output, "C:\\X\\" + names[0] + "\nC:\\X\\" + names[1] + "\nC:\\X\\" + names[2] +
                               "\n        3 file(s) found\n");
  EXPECT_EQ(runSearch(dir_.path(), {"C:\\X\\CAF?.DAT"}).output,
            "C:\\X\\CAF\xC3\x89.DAT\n        1 file(s) found\n");
}

TEST_F(SearchTest, OrderIsTheSameOnEveryRun) {
  for (int i = 0; i < 300; ++i)
    writeFile(dir_ / ("MANY/F" + std::to_string(i * 7919 % 300) + "/X.DAT"), "");
  std::string first = runSearch(dir_.path(), {"X.DAT"}).output;
  EXPECT_NE(first.find("  300 file(s) found"), std::string::npos);
  for (int run = 0; run < 3; ++run) EXPECT_EQ(runSearch(dir_.path(), {"X.DAT"}).output, first);
}

// Without the privilege to read every folder (root's is dropped for the run), a folder that
// cannot be read is noted after the list and the search goes on.
TEST_F(SearchTest, UnreadableFoldersAreSkippedWithANote) {
  if (!tf::support::haveProgram("setpriv") || ::geteuid() != 0)
    GTEST_SKIP() << "needs root and setpriv";
  writeFile(dir_ / "LOCKED/SECRET.DAT", "");
  ::chmod((dir_ / "LOCKED").c_str(), 0);
  ::chmod(dir_.path().c_str(), 0755);
  auto result = runSearch(dir_.path(), {"*.DAT"},
                          {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
  ::chmod((dir_ / "LOCKED").c_str(), 0755);
  EXPECT_EQ(result.output, all_dat_ +
                               "Directory skipped, cannot be read: C:\\LOCKED - Access denied\n    "
                               "    5 file(s) found\n");
}

TEST(PseudoFileSystems, NeverEntered) {
  // Mapped to the host's root, a search below /proc, /sys or /dev finds nothing at all.
  for (const char* spec : {"C:\\PROC\\*.*", "C:\\SYS\\*.*", "C:\\DEV\\*.*", "C:\\proc\\self\\*"}) {
    auto result = runSearch("/", {spec});
    EXPECT_EQ(result.output, "File not found\n") << spec;
  }
}

TEST(PseudoFileSystems, FromTheMountTable) {
  util::PseudoMounts mounts = util::PseudoMounts::fromText(
      "22 1 0:5 / /mnt/kernel\\040view rw - proc proc rw\n"
      "23 1 0:6 / /srv/devices rw shared:2 - devtmpfs udev rw\n"
      "24 1 8:1 / /home rw - ext4 /dev/sda1 rw\n"
      "25 1 0:7 / /run/shm rw - tmpfs tmpfs rw\n");
  EXPECT_TRUE(mounts.contains("/mnt/kernel view"));
  EXPECT_TRUE(mounts.contains("/srv/devices"));
  EXPECT_TRUE(mounts.contains("/proc"));  // always, even when the table does not say
  EXPECT_FALSE(mounts.contains("/home"));
  EXPECT_FALSE(mounts.contains("/run/shm"));
  EXPECT_TRUE(util::isPseudoFileSystemType(0x9fa0));   // proc
  EXPECT_FALSE(util::isPseudoFileSystemType(0xEF53));  // ext4
}

}  // namespace
