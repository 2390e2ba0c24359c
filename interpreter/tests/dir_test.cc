// DIR through the real COMMAND.COM: DOS 5's layout and its switches, alone and together, on one
// small tree of known sizes and times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "doslib/volume_label.h"
#include "process_harness.h"

namespace {

using cmd::testing::lf;
using cmd::testing::runLine;

// The free-space figure moves with everything else on the disk, and the serial number is the
// folder's own: both become fixed words, the free figure only where it stands right-aligned
// in DOS's 28 columns.
std::string masked(const std::string& out, const std::string& serial) {
  std::string text = out;
  for (size_t at; (at = text.find(serial)) != std::string::npos;)
    text.replace(at, serial.size(), "S");
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const std::string tail = " bytes free";
    if (line.size() >= 28 + tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
      std::string figure = line.substr(0, line.size() - tail.size());
      size_t digits = figure.find_first_not_of(' ');
      if (digits != std::string::npos &&
          figure.find_first_not_of("0123456789", digits) == std::string::npos)
        line = "N" + tail;
    }
    result += line + (end < text.size() ? "\n" : "");
    start = end + 1;
  }
  return result;
}

class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.write("README.DOC", std::string(537, 'x'));
    drive.write("notes", "abc");
    drive.write(".profile", "hidden by its dot");
    drive.makeFolder("DOS");
    drive.write("DOS/BIG.DAT", "");
    ASSERT_EQ(::truncate((drive.path() + "/DOS/BIG.DAT").c_str(), 5'000'000'000), 0);
    // Times in the test's TZ (UTC): 12-28-92 2:04a, 3-17-87 8:00p, 1-01-2000 11:59p.
    const std::pair<const char*, time_t> times[] = {
        {"README.DOC", 725508240}, {"DOS", 543009600},         {"notes", 946771140},
        {".profile", 946771140},   {"DOS/BIG.DAT", 946771140}, {"", 946771140}};
    for (const auto& [name, t] : times) {
      struct timespec ts[2] = {{t, 0}, {t, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (drive.path() + "/" + name).c_str(), ts, 0), 0) << name;
    }
    serial = dos::volumeSerialNumber(drive.path());
    ASSERT_FALSE(serial.empty());
  }
  std::string run(const std::string& line, const std::string& input = "") {
    return masked(lf(runLine(drive, line, input).output), serial);
  }
  cmd::testing::TempFolder drive;
  std::string serial;
};

const char* const kHeader = "\n Volume in drive C has no label\n Volume Serial Number is S\n";
// DOS names: the host's "notes" is NOTES, and lists among them in their order.
const char* const kRootListing =
    "DOS          <DIR>     03-17-87   8:00p\n"
    "NOTES                3 01-01-00  11:59p\n"
    "README   DOC       537 12-28-92   2:04a\n";
const char* const kDosListing =
    ".            <DIR>     03-17-87   8:00p\n"
    "..           <DIR>     01-01-00  11:59p\n"
    "BIG      DAT 5000000000 01-01-00  11:59p\n";

TEST_F(DirTest, TheLayoutOfDos5) {
  EXPECT_EQ(run("DIR"), std::string(kHeader) + " Directory of C:\\\n\n" + kRootListing +
                            "        3 file(s)        540 bytes\nN bytes free\n");
  EXPECT_EQ(run("dir dos"), std::string(kHeader) + " Directory of C:\\DOS\n\n" + kDosListing +
                                "        3 file(s) 5000000000 bytes\nN bytes free\n");
  EXPECT_EQ(run("DIR/W"), std::string(kHeader) + " Directory of C:\\\n\n" +
                              "[DOS]           NOTES           README.DOC\n"
                              "        3 file(s)        540 bytes\nN bytes free\n");
  EXPECT_EQ(run("DIR /S"), std::string(kHeader) + " Directory of C:\\\n\n" + kRootListing +
                               "        3 file(s)        540 bytes\n\n"
                               " Directory of C:\\DOS\n\n" +
                               kDosListing +
                               "        3 file(s) 5000000000 bytes\n\n"
                               "Total files listed:\n"
                               "        6 file(s) 5000000540 bytes\nN bytes free\n");
  EXPECT_EQ(run("DIR *.TXT"), std::string(kHeader) + " Directory of C:\\\n\nFile not found\n");
}

TEST_F(DirTest, SwitchesAloneAndTogether) {
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      // ".profile" is P1WORM~1, its alias.
      {"DIR /B", "DOS\nNOTES\nREADME.DOC\n"},
      {"DIR/B/L", "dos\nnotes\nreadme.doc\n"},
      {"DIR /B *.DOC", "README.DOC\n"},
      {"DIR /B DOS", "BIG.DAT\n"},
      {"DIR /B /S", "C:\\DOS\nC:\\NOTES\nC:\\README.DOC\nC:\\DOS\\BIG.DAT\n"},
      {"DIR /B /A", "DOS\nNOTES\nP1WORM~1\nREADME.DOC\n"},
      {"DIR /B /AH", "P1WORM~1\n"},
      {"DIR /B /A:D", "DOS\n"},
      {"DIR /B /A-D", "NOTES\nP1WORM~1\nREADME.DOC\n"},
      {"DIR /B /A-D-H", "NOTES\nREADME.DOC\n"},
      {"DIR /B /ON", "DOS\nNOTES\nREADME.DOC\n"},
      {"DIR /B /O", "DOS\nNOTES\nREADME.DOC\n"},
      {"DIR /B /O-N", "README.DOC\nNOTES\nDOS\n"},
      {"DIR /B /OS", "DOS\nNOTES\nREADME.DOC\n"},
      {"DIR /B /O:-S", "README.DOC\nNOTES\nDOS\n"},
      {"DIR /B /OE", "DOS\nNOTES\nREADME.DOC\n"},
      {"DIR /B /OD", "DOS\nREADME.DOC\nNOTES\n"},
      {"DIR /B /O-D", "NOTES\nREADME.DOC\nDOS\n"},
      {"DIR /B /O-G", "NOTES\nREADME.DOC\nDOS\n"},
      {"DIR /W /L /A-D /O-S",
       "\n Volume in drive C has no label\n Volume Serial Number is S\n Directory of C:\\\n\n"
       "readme.doc      p1worm~1        notes\n"
       "        3 file(s)        557 bytes\nN bytes free\n"},
      {"DIR /X", "Invalid switch - /X\n"},
      {"DIR /OX", "Invalid switch - /OX\n"},
      {"DIR /A:Q", "Invalid switch - /A:Q\n"},
      {"DIR A B", "Invalid number of parameters\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.output) << c.line;
}

TEST_F(DirTest, DircmdGivesDefaultSwitchesThatTypedOnesCancel) {
  drive.write("T.BAT",
              "@ECHO OFF\r\nSET DIRCMD=/B /L\r\nDIR\r\nDIR /-L\r\nSET DIRCMD=/Z\r\nDIR\r\n");
  EXPECT_EQ(run("T"),
            "dos\nnotes\nreadme.doc\nt.bat\nDOS\nNOTES\nREADME.DOC\nT.BAT\nInvalid switch - /Z\n");
}

TEST_F(DirTest, PausesEveryScreenfulAndSaysWhereItGoesOn) {
  for (int i = 0; i < 30; ++i) drive.write("F" + std::to_string(100 + i), "");
  std::string out = run("DIR /P", "\n\n");
  size_t pause = out.find("Press any key to continue . . . ");
  ASSERT_NE(pause, std::string::npos) << out;
  // 23 lines (blank, volume, serial number, folder, blank and 18 entries), the pause, then the
  // rest after a line that says where.
  EXPECT_EQ(std::count(out.begin(), out.begin() + pause, '\n'), 23);
  EXPECT_EQ(out.find("Press any", pause + 1), std::string::npos);
  EXPECT_NE(out.find("\n(continuing C:\\)\n", pause), std::string::npos) << out;
  EXPECT_NE(out.find("F129"), std::string::npos);
}

TEST_F(DirTest, AnEmptyRootSaysFileNotFound) {
  cmd::testing::TempFolder empty;
  std::string out = lf(runLine(empty, "DIR").output);
  EXPECT_NE(out.find(" Directory of C:\\\n\nFile not found\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("file(s)"), std::string::npos) << out;
}

}  // namespace
