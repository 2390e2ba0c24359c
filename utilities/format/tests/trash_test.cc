// The trash records FORMAT writes, read back as file managers read them.
#include "trash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace format {
namespace {

TEST(TrashTest, InfoPathsArePercentEncoded) {
  struct Case {
    const char* path;
    const char* top;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/a b/c%d.txt", "", "/tmp/a%20b/c%25d.txt"},
      {"/mnt/disk/Work/x", "/mnt/disk", "Work/x"},
      {"/data/caf\xC3\xA9", "/", "data/caf%C3%A9"},
      {"/other/x", "/mnt/disk", "/other/x"},  // not below the top: stays absolute
  };
  for (const Case& c : cases) EXPECT_EQ(trashInfoPath(c.path, c.top), c.expected) << c.path;
}

TEST(TrashTest, RecordPathsReadBack) {
  EXPECT_EQ(pathOfTrashInfo("/tmp/a%20b/c%25d.txt", ""), "/tmp/a b/c%d.txt");
  EXPECT_EQ(pathOfTrashInfo("Work/x", "/mnt/disk"), "/mnt/disk/Work/x");
  EXPECT_EQ(pathOfTrashInfo("data/caf%C3%A9", "/"), "/data/caf\xC3\xA9");
  EXPECT_EQ(pathOfTrashInfo("/other/x", "/mnt/disk"), "/other/x");
}

// Where the home trash goes: XDG_DATA_HOME when absolute, else HOME's, else the password
// database's; never a relative folder (taken from wherever FORMAT runs) nor the host's root.
TEST(TrashTest, TheDataFolderFromTheEnvironmentAndThePasswordDatabase) {
  struct Case {
    const char* what;
    HomeSources sources;
    const char* data_home;
    const char* why;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", {"/x/data", "/h", "/p"}, "/x/data", ""},
      {"a relative XDG_DATA_HOME is ignored", {"data", "/h", "/p"}, "/h/.local/share", ""},
      {"HOME", {std::nullopt, "/h", "/p"}, "/h/.local/share", ""},
      {"HOME unset", {std::nullopt, std::nullopt, "/p"}, "/p/.local/share", ""},
      {"HOME empty", {std::nullopt, "", "/p"}, "/p/.local/share", ""},
      {"HOME relative",
       {std::nullopt, "me", "/p"},
       "",
       "HOME (me) is not an absolute folder, so there is no trash to keep the old contents in"},
      {"no home anywhere",
       {std::nullopt, std::nullopt, ""},
       "",
       "HOME is not set and the password database names no home folder for a trash"},
      {"the root as HOME",
       {std::nullopt, "/", "/p"},
       "",
       "the home folder is the host's root folder /, where no trash is made"},
      {"the root from the password database",
       {std::nullopt, std::nullopt, "//"},
       "",
       "the home folder is the host's root folder /, where no trash is made"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(dataHome(c.sources, why), c.data_home) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

TEST(TrashTest, EntriesMoveWholeWithARecordEachAndNamesNeverClash) {
  tf::support::TempFolder data("trash-data"), drive("trash-drive");
  Trash trash;
  std::string why;
  ASSERT_EQ(trashFor(drive.path(), {data.path(), std::nullopt, ""}, trash, why), 0) << why;
  EXPECT_EQ(trash.location, data.path() + "/Trash");
  EXPECT_EQ(trash.top_dir, "");
  struct stat st;
  ASSERT_EQ(stat(trash.files.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  for (int round = 0; round < 2; ++round) {
    tf::support::writeFile(drive / "Work/Deep/notes.txt", "round " + std::to_string(round));
    ASSERT_EQ(moveToTrash(trash, drive / "Work", 1'800'000'000), 0);
    EXPECT_FALSE(tf::support::exists(drive / "Work"));
  }
  EXPECT_EQ(tf::support::readFile(trash.files + "/Work/Deep/notes.txt"), "round 0");
  EXPECT_EQ(tf::support::readFile(trash.files + "/Work.2/Deep/notes.txt"), "round 1");
  const std::string record = tf::support::readFile(trash.info + "/Work.2.trashinfo");
  EXPECT_EQ(record.substr(0, 18 + drive.path().size() + 5),
            "[Trash Info]\nPath=" + drive.path() + "/Work");
  EXPECT_NE(record.find("\nDeletionDate=20"), std::string::npos) << record;

  // A failed move leaves the entry in place and no record.
  EXPECT_NE(moveToTrash(trash, drive / "missing", 0), 0);
  EXPECT_FALSE(tf::support::exists(trash.info + "/missing.trashinfo"));
}

// A FORMAT killed between writing a record and moving its entry leaves a record that leads
// nowhere; the next FORMAT of that drive removes such records, and only those.
TEST(TrashTest, StrandedRecordsOfTheDriveAreRemoved) {
  tf::support::TempFolder data("trash-data"), drive("trash-drive");
  Trash trash;
  std::string why;
  ASSERT_EQ(trashFor(drive.path(), {data.path(), std::nullopt, ""}, trash, why), 0) << why;
  auto record = [&](const std::string& name, const std::string& path) {
    tf::support::writeFile(trash.info + "/" + name + ".trashinfo",
                           "[Trash Info]\nPath=" + trashInfoPath(path, trash.top_dir) +
                               "\nDeletionDate=2030-01-15T10:00:00\n");
  };
  tf::support::writeFile(drive / "A B.TXT", "still on the drive");
  record("A B.TXT", drive / "A B.TXT");         // stranded: goes
  record("GONE.TXT", drive / "Deep/GONE.TXT");  // stranded, deeper: goes
  record("ELSE.TXT", "/elsewhere/ELSE.TXT");    // another drive's: stays
  record("KEPT.TXT", drive / "KEPT.TXT");       // its entry is in the trash: stays
  tf::support::writeFile(trash.files + "/KEPT.TXT", "trashed");
  record("BUSY.TXT", drive / "BUSY.TXT");  // a FORMAT at work holds it: stays
  const int busy = open((trash.info + "/BUSY.TXT.trashinfo").c_str(), O_RDONLY);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  tf::support::writeFile(trash.info + "/NOTES.trashinfo", "not a record");

  EXPECT_EQ(removeStrandedRecords(trash, drive.path()), 2);
  close(busy);
  for (const char* name : {"A B.TXT", "GONE.TXT"}) {
    EXPECT_FALSE(tf::support::exists(trash.info + "/" + name + ".trashinfo")) << name;
  }
  for (const char* name : {"ELSE.TXT", "KEPT.TXT", "BUSY.TXT", "NOTES"}) {
    EXPECT_TRUE(tf::support::exists(trash.info + "/" + name + ".trashinfo")) << name;
  }
  EXPECT_EQ(tf::support::readFile(drive / "A B.TXT"), "still on the drive");
}

}  // namespace
}  // namespace format
