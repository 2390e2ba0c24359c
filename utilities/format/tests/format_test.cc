// FORMAT.COM as a real process: a drive mapped to a fixture folder is emptied into a trash in a
// temporary home, the label goes to VOL, and the drives that must never be emptied are refused.
#include <gtest/gtest.h>

#include "doslib/volume_label.h"
#include "format_fixture.h"

namespace {

using format::testing::formatCom;
using format::testing::FormatTest;

TEST_F(FormatTest, TheOldContentsGoToTheTrashAndTheLabelStays) {
  tf::support::writeFile(floppy / "REPORT.TXT", "keep me");
  tf::support::writeFile(floppy / "Work/Deep/notes.txt", "and me");
  tf::support::writeFile(floppy / ".hidden", "me too");
  const auto result = format("A=" + floppy.path(), {"A:"}, "\nbackup 1\nN\n");
  EXPECT_EQ(result.status, 0) << result.output;
  const std::string trash = home.path() + "/data/Trash";
  const std::string label_question = "Volume label (11 characters, ENTER for none)? ";
  EXPECT_EQ(result.output.substr(0, result.output.find(label_question) + label_question.size()),
            "Insert new diskette for drive A:\r\nand press ENTER when ready...\r\n"
            "\r  0 percent of disk formatted\r 33 percent of disk formatted\r 66 percent of disk "
            "formatted\r100 percent of disk formatted\r\nFormat complete\r\n"
            "The old contents are in the trash, " +
                trash + "\r\n\r\n" + label_question);
  EXPECT_NE(result.output.find(" bytes total disk space\r\n"), std::string::npos);
  EXPECT_NE(result.output.find(" bytes available on disk\r\n"), std::string::npos);
  EXPECT_NE(result.output.find("\r\n\r\nFormat another (Y/N)?"), std::string::npos);

  // Nothing is left on the drive and nothing is lost: every entry whole, each with its record.
  EXPECT_FALSE(tf::support::exists(floppy / "REPORT.TXT"));
  EXPECT_FALSE(tf::support::exists(floppy / "Work"));
  EXPECT_FALSE(tf::support::exists(floppy / ".hidden"));
  EXPECT_EQ(tf::support::readFile(trash + "/files/REPORT.TXT"), "keep me");
  EXPECT_EQ(tf::support::readFile(trash + "/files/Work/Deep/notes.txt"), "and me");
  EXPECT_EQ(tf::support::readFile(trash + "/files/.hidden"), "me too");
  for (const char* name : {"REPORT.TXT", "Work", ".hidden"}) {
    const std::string record = tf::support::readFile(trash + "/info/" + name + ".trashinfo");
    EXPECT_EQ(record.substr(0, record.find("\nDeletionDate=")),
              "[Trash Info]\nPath=" + floppy.path() + "/" + name)
        << name;
  }
  EXPECT_EQ(dos::volumeLabel(floppy.path()), "BACKUP 1");
}

TEST_F(FormatTest, AnotherDiskAndAnInvalidLabel) {
  tf::support::writeFile(floppy / "ONE.TXT", "1");
  // Y: format again; the second disk has other contents by then in a real drive, here none.
  const auto result = format("A=" + floppy.path(), {"a:"}, "\nbad.label\n\nY\n\nWORK\nN\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Invalid characters in volume label\r\n"), std::string::npos);
  EXPECT_EQ(tf::support::readFile(home.path() + "/data/Trash/files/ONE.TXT"), "1");
  EXPECT_EQ(dos::volumeLabel(floppy.path()), "WORK");
}

TEST_F(FormatTest, EndOfInputBeforeEnterFormatsNothing) {
  tf::support::writeFile(floppy / "ONE.TXT", "1");
  const auto result = format("A=" + floppy.path(), {"A:"}, "");
  EXPECT_EQ(result.status, 5) << result.output;
  EXPECT_EQ(tf::support::readFile(floppy / "ONE.TXT"), "1");
}

TEST_F(FormatTest, DrivesThatAreNeverEmptied) {
  tf::support::writeFile(floppy / "ONE.TXT", "1");
  tf::support::TempFolder other("format-c");
  tf::support::writeFile(other / "C.TXT", "c");
  struct Case {
    std::string drives;
    std::vector<std::string> args;
    std::string input;
    std::string first_line;
  };
  const std::string dos_folder = formatCom().substr(0, formatCom().rfind('/'));
  const Case cases[] = {
      {"A=" + floppy.path(), {"B:"}, "\n", "Invalid drive specification"},
      {"A=" + floppy.path(), {"AB:"}, "\n", "Invalid drive specification"},
      {"A=" + floppy.path(), {}, "\n", "Required parameter missing"},
      {"A=/", {"A:"}, "\n", "FORMAT refuses drive A: its folder is the host's root folder /"},
      {"A=" + home.path(),
       {"A:"},
       "\n",
       "FORMAT refuses drive A: its folder " + home.path() + " is or holds your home folder"},
      {"A=" + dos_folder,
       {"A:"},
       "\n",
       "FORMAT refuses drive A: its folder " + dos_folder + " holds the DOS programs"},
      // Not a floppy: DOS's warning first, and N keeps everything.
      {"C=" + other.path(), {"C:"}, "N\n", "WARNING, ALL DATA ON NON-REMOVABLE DISK"},
  };
  for (const Case& c : cases) {
    const auto result = format(c.drives, c.args, c.input);
    EXPECT_NE(result.status, 0) << c.drives;
    EXPECT_EQ(result.output.substr(0, result.output.find("\r\n")), c.first_line) << c.drives;
    EXPECT_FALSE(tf::support::exists(home / "data/Trash/files")) << c.drives;
  }
  EXPECT_EQ(tf::support::readFile(floppy / "ONE.TXT"), "1");
  EXPECT_EQ(tf::support::readFile(other / "C.TXT"), "c");
}

}  // namespace
