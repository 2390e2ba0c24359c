// CHKDSK.COM as a real process over a fixture drive with known counts, and the tree walk on its
// own for what a process cannot show cheaply (stopping, the record format).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/dos_drive.h"
#include "tree_walk.h"

namespace {

std::string chkdskCom() { return tf::support::dosProgram("CHKDSK.COM"); }

void setRecord(const std::string& path, const std::string& value) {
  ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0) << path;
}

std::string padded(uint64_t n) {
  std::string text = std::to_string(n);
  return std::string(12 - text.size(), ' ') + text;
}

// The tree (sizes in bytes; U is the allocation unit):
//   A.TXT      3, a malformed attribute record    user file, 1 U
//   .hid       2                                  hidden (dot name), 1 U
//   Work/      folder                             1 U
//   Work/B.DAT 5000, record 0x22 (hidden)         hidden, 2 U when U = 4096
//   Work/Deep/ folder                             1 U
//   Work/Deep/empty  0                            user file, 0
//   to-work    link to Work: one entry, never followed
//   Work/broken  link to nothing                  user file, reported
//   caf€.txt   0, € is not in CP437               user file: nothing wrong, it has an alias
class ChkdskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tf::support::writeFile(drive / "A.TXT", "abc");
    tf::support::writeFile(drive / ".hid", "hh");
    tf::support::writeFile(drive / "Work/B.DAT", std::string(5000, 'b'));
    tf::support::writeFile(drive / "Work/Deep/empty", "");
    tf::support::writeFile(drive / "caf\xE2\x82\xAC.txt", "");
    ASSERT_EQ(symlink("Work", (drive / "to-work").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (drive / "Work/broken").c_str()), 0);
    setRecord(drive / "A.TXT", "bogus");
    setRecord(drive / "Work/B.DAT", "0x22");
  }
  tf::support::ProcessResult chkdsk(const std::vector<std::string>& args,
                                    const std::string& drives = "") {
    if (drives.empty()) return drive.run("CHKDSK.COM", args);
    return drive.run("CHKDSK.COM", args, "", "", {"TALLYFORGE_DRIVES=" + drives});
  }
  // The allocation unit the report names.
  static uint64_t unitOf(const std::string& output) {
    const size_t at = output.find(" bytes in each allocation unit");
    return at == std::string::npos ? 0 : std::stoull(output.substr(at - 12, 12));
  }
  tf::support::DosDrive drive{"chkdsk"};
};

TEST_F(ChkdskTest, TheReportCountsTheDrivesOwnTree) {
  const auto result = chkdsk({"C:"});
  EXPECT_EQ(result.status, 1) << result.output;
  const uint64_t unit = unitOf(result.output);
  ASSERT_GE(unit, 512u) << result.output;
  const uint64_t b_dat = (5000 + unit - 1) / unit * unit;
  const std::string expected_faults =
      "Errors found, F parameter not specified\r\n"
      "Corrections will not be written to disk\r\n\r\n"
      "C:\\A.TXT\r\n   Invalid attribute record\r\n"
      "C:\\WORK\\BROKEN\r\n   Link to nothing (links are not followed)\r\n\r\n";
  EXPECT_EQ(result.output.substr(0, expected_faults.size()), expected_faults);
  const std::string counts = padded(b_dat + unit) + " bytes in 2 hidden files\r\n" +
                             padded(2 * unit) + " bytes in 2 directories\r\n" + padded(unit) +
                             " bytes in 5 user files\r\n";
  EXPECT_NE(result.output.find(" bytes total disk space\r\n" + counts), std::string::npos)
      << result.output;
  for (const char* line :
       {" bytes available on disk\r\n\r\n", " total allocation units on disk\r\n",
        " available allocation units on disk\r\n\r\n", " bytes total memory\r\n",
        " bytes free\r\n"}) {
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
  }
  char kept[16] = {};
  EXPECT_EQ(getxattr((drive / "A.TXT").c_str(), "user.DOSATTRIB", kept, sizeof kept), 5)
      << "without /F nothing is written";
}

TEST_F(ChkdskTest, SlashFRemovesOnlyTheMalformedRecord) {
  const auto fixed = chkdsk({"c:/F"});
  EXPECT_EQ(fixed.status, 0) << fixed.output;
  EXPECT_EQ(fixed.output.substr(0, 48), "C:\\A.TXT\r\n   Invalid attribute record, removed\r\n");
  char value[16] = {};
  EXPECT_LT(getxattr((drive / "A.TXT").c_str(), "user.DOSATTRIB", value, sizeof value), 0);
  EXPECT_EQ(getxattr((drive / "Work/B.DAT").c_str(), "user.DOSATTRIB", value, sizeof value), 4);
  EXPECT_EQ(tf::support::readFile(drive / "A.TXT"), "abc");
  const auto again = chkdsk({"C:"});
  EXPECT_EQ(again.output.find("Errors found"), std::string::npos) << again.output;
}

std::string recordOf(const std::string& path) {
  char value[1024];
  const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

// Records longer than any first guess at their size: a malformed one is still found (and /F
// removes it), a well-formed one with a long tail after its NUL still counts.
TEST_F(ChkdskTest, LongRecordsAreReadWhole) {
  tf::support::writeFile(drive / "LONG.TXT", "l");
  tf::support::writeFile(drive / "TAIL.TXT", "t");
  setRecord(drive / "LONG.TXT", std::string(300, 'z'));
  const std::string tail = std::string("0x22\0", 5) + std::string(400, '\x01');
  setRecord(drive / "TAIL.TXT", tail);
  const auto fixed = chkdsk({"C:", "/F"});
  EXPECT_NE(fixed.output.find("C:\\LONG.TXT\r\n   Invalid attribute record, removed\r\n"),
            std::string::npos)
      << fixed.output;
  EXPECT_EQ(fixed.output.find("TAIL.TXT"), std::string::npos) << fixed.output;
  EXPECT_NE(fixed.output.find(" bytes in 3 hidden files\r\n"), std::string::npos) << fixed.output;
  EXPECT_EQ(recordOf(drive / "LONG.TXT"), "");
  EXPECT_EQ(recordOf(drive / "TAIL.TXT"), tail);
}

// A bind mount inside the drive (of a folder elsewhere, on the same file system) and a file
// system mounted there are not the drive's: counted as folders, never entered, never repaired.
TEST_F(ChkdskTest, OtherMountsInsideTheDriveAreNeverEntered) {
  tf::support::TempFolder outside("chkdsk-outside");
  tf::support::writeFile(outside / "OUT.TXT", "outside");
  setRecord(outside / "OUT.TXT", "bogus");
  ASSERT_EQ(mkdir((drive / "BOUND").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((drive / "DISK").c_str(), 0755), 0);
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
      mount(outside.path().c_str(), (drive / "BOUND").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "the kernel refuses a private mount namespace here";
  }
  const bool disk = mount("tmpfs", (drive / "DISK").c_str(), "tmpfs", 0, "size=1m") == 0;
  if (disk) {
    tf::support::writeFile(drive / "DISK/IN.TXT", "on another disk");
    setxattr((drive / "DISK/IN.TXT").c_str(), "user.DOSATTRIB", "bad", 3, 0);  // where kept
  }
  const auto fixed = chkdsk({"C:", "/F"});
  umount2((drive / "BOUND").c_str(), MNT_DETACH);
  if (disk) umount2((drive / "DISK").c_str(), MNT_DETACH);
  EXPECT_EQ(fixed.status, 0) << fixed.output;
  EXPECT_EQ(fixed.output.find("BOUND"), std::string::npos) << fixed.output;
  EXPECT_EQ(fixed.output.find("DISK"), std::string::npos) << fixed.output;
  EXPECT_NE(fixed.output.find(" bytes in 4 directories\r\n"), std::string::npos) << fixed.output;
  EXPECT_NE(fixed.output.find(" bytes in 5 user files\r\n"), std::string::npos) << fixed.output;
  EXPECT_EQ(recordOf(outside / "OUT.TXT"), "bogus");
}

TEST_F(ChkdskTest, CommandLines) {
  tf::support::TempFolder other("chkdsk-d");
  const std::string drives = "C=" + drive.path() + ";D=" + other.path();
  struct Case {
    std::vector<std::string> args;
    std::string first_line;  // "": a report
  };
  const Case cases[] = {
      // Before /F repairs the record: without it, DOS's warning comes first.
      {{}, "Errors found, F parameter not specified"},
      {{"c:/F"}, ""},
      {{"C:", "/f"}, ""},
      {{"/F"}, ""},  // the current drive
      {{"D:"}, ""},
      {{"Q:/F"}, "Invalid drive specification"},
      {{"1:/F"}, "Invalid drive specification"},
      {{"c:/X"}, "Invalid parameter"},
  };
  for (const Case& c : cases) {
    const auto result = chkdsk(c.args, drives);
    const std::string first = result.output.substr(0, result.output.find("\r\n"));
    if (c.first_line.empty()) {
      EXPECT_NE(result.output.find(" bytes total disk space"), std::string::npos)
          << ::testing::PrintToString(c.args) << result.output;
    } else {
      EXPECT_EQ(first, c.first_line) << ::testing::PrintToString(c.args);
    }
  }
  // D: is another folder: its own tree is counted, not C's.
  EXPECT_NE(chkdsk({"D:"}, drives).output.find("           0 bytes in 0 user files"),
            std::string::npos);
}

TEST(ChkdskOwnTest, PseudoFileSystemsAreNotChecked) {
  tf::support::ProcessOptions options;
  options.env = {{"TALLYFORGE_DRIVES", "C=/proc"}};
  const auto result = tf::support::runProcess({chkdskCom(), "C:"}, options);
  EXPECT_EQ(result.output,
            "CHKDSK cannot check drive C: its folder holds a system file system, not files\r\n");
}

TEST(TreeWalkTest, AStopEndsTheWalkAndAttributeRecords) {
  tf::support::TempFolder tree("walk");
  for (int i = 0; i < 50; ++i) tf::support::writeFile(tree / ("d" + std::to_string(i) + "/f"), "x");
  std::atomic<bool> stop{true};
  chkdsk::WalkOptions options;
  options.stop = &stop;
  options.threads = 3;
  chkdsk::TreeCounts stopped;
  ASSERT_TRUE(chkdsk::walkTree(tree.path(), options, stopped));
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.entries, 0u);

  stop = false;
  chkdsk::TreeCounts whole;
  ASSERT_TRUE(chkdsk::walkTree(tree.path(), options, whole));
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ((std::pair{whole.directories, whole.user_files}),
            (std::pair<uint64_t, uint64_t>{50, 50}));

  struct Record {
    std::string value;
    bool well_formed;
  };
  const Record records[] = {
      {"0x22", true},
      {"0X04", true},
      {"20", true},
      {std::string("0x20\0\x03\x00", 7), true},  // a longer record after a NUL
      {"", false},
      {"0x", false},
      {"bogus", false},
      {"0x22 ", false},
      {"0x123456789", false},
  };
  for (const Record& r : records) {
    EXPECT_EQ(chkdsk::attributeRecordIsWellFormed(r.value.data(), r.value.size()), r.well_formed)
        << r.value;
  }
}

}  // namespace
