// The drive map, the current drive and the current directory of every drive.
#include <gtest/gtest.h>

#include "doslib/test_fixture.h"

namespace dos {
namespace {

using testing::FixtureTest;

TEST(DriveMapTest, Parsing) {
  struct Case {
    const char* spec;
    const char* normalised;  // nullptr: refused
  } cases[] = {
      {"C=/home/me/dos;D=/mnt/data", "C=/home/me/dos;D=/mnt/data"},
      {"d=/mnt/data/;c=/", "C=/;D=/mnt/data"},
      {" C: = /x ; ;", "C=/x"},
      {"C=relative/path", nullptr},
      {"CC=/x", nullptr},
      {"1=/x", nullptr},
      {"C/x", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto map = DriveMap::parse(c.spec, &error);
    if (c.normalised == nullptr) {
      EXPECT_FALSE(map.has_value()) << c.spec;
      EXPECT_FALSE(error.empty()) << c.spec;
    } else {
      ASSERT_TRUE(map.has_value()) << c.spec << ": " << error;
      EXPECT_EQ(map->toSpec(), c.normalised);
    }
  }
}

TEST(DriveMapTest, DefaultsAndLookups) {
  const DriveMap map = DriveMap::defaults("/opt/tf/dos");
  EXPECT_EQ(map.root('C'), "/");
  EXPECT_EQ(map.root('z'), "/opt/tf/dos");
  EXPECT_FALSE(map.isMapped('D'));
  EXPECT_EQ(map.root('D'), "");
  EXPECT_EQ(map.root('!'), "");
  EXPECT_EQ(map.letters(), (std::vector<char>{'C', 'Z'}));
}

class DrivesTest : public FixtureTest {};

TEST_F(DrivesTest, StartsOnTheDriveHoldingTheWorkingDirectory) {
  DriveMap map;
  map.map('C', root_);
  map.map('E', root_ + "/Work/Sub");  // nested inside C: the longer match wins
  chdir((root_ + "/Work/Sub/Deep").c_str());
  System system(map);
  EXPECT_EQ(system.currentDrive(), 'E');
  EXPECT_EQ(system.currentPath(), "E:\\DEEP");
  std::string dir;
  ASSERT_EQ(system.currentDirectory('C', dir), 0);
  EXPECT_EQ(dir, "");  // other drives start in their root
  EXPECT_EQ(system.currentDirectory('Q', dir), kInvalidDrive);
}

// Started in a folder no drive holds: C: when it is mapped, as DOS starts on C: (not on a floppy
// A: below it), else the lowest letter mapped.
TEST_F(DrivesTest, OutsideEveryDriveStartsOnCOrTheFirstRoot) {
  struct Case {
    std::vector<char> letters;
    const char* path;
    const char* folder;  // below the fixture's root: the drive's folder
  };
  const Case cases[] = {
      {{'F'}, "F:\\", "Work"},
      {{'A', 'C'}, "C:\\", "Work/Sub"},
      {{'A', 'B', 'C', 'D'}, "C:\\", "Work/Sub"},
      {{'A', 'D'}, "A:\\", "Work"},
  };
  for (const Case& c : cases) {
    chdir(other_.c_str());
    DriveMap map;
    for (char letter : c.letters) map.map(letter, root_ + (letter == 'C' ? "/Work/Sub" : "/Work"));
    System system(map);
    EXPECT_EQ(system.currentPath(), c.path) << c.letters.front();
    EXPECT_EQ(cwd(), root_ + "/" + c.folder) << c.letters.front();
  }
}

TEST_F(DrivesTest, WorkingDirectoryFollowsTheCurrentDrive) {
  System system(drives());
  ASSERT_EQ(system.currentPath(), "C:\\");
  ASSERT_EQ(system.changeDirectory("work\\SUB"), 0);
  EXPECT_EQ(system.currentPath(), "C:\\WORK\\SUB");  // DOS names; the host keeps its case
  EXPECT_EQ(cwd(), root_ + "/Work/Sub");

  // CD on another drive changes that drive only.
  std::filesystem::create_directory(other_ + "/Data");
  ASSERT_EQ(system.changeDirectory("D:\\DATA"), 0);
  EXPECT_EQ(system.currentDrive(), 'C');
  EXPECT_EQ(cwd(), root_ + "/Work/Sub");
  std::string dir;
  ASSERT_EQ(system.currentDirectory('d', dir), 0);
  EXPECT_EQ(dir, "DATA");

  ASSERT_EQ(system.setCurrentDrive('d'), 0);
  EXPECT_EQ(system.currentPath(), "D:\\DATA");
  EXPECT_EQ(cwd(), other_ + "/Data");
  ASSERT_EQ(system.setCurrentDrive('C'), 0);
  EXPECT_EQ(cwd(), root_ + "/Work/Sub");

  ASSERT_EQ(system.changeDirectory("..\\.."), 0);
  EXPECT_EQ(system.currentPath(), "C:\\");
  EXPECT_EQ(cwd(), root_);
}

TEST_F(DrivesTest, ChangeDirectoryFailures) {
  System system(drives());
  ASSERT_EQ(system.changeDirectory("work"), 0);
  struct Case {
    const char* typed;
    int error;
  } cases[] = {
      {"\\nothere", kPathNotFound},
      {"\\README", kPathNotFound},  // a file
      {"\\work\\nothere\\deeper", kPathNotFound},
      {"Q:\\", kInvalidDrive},
  };
  for (const auto& c : cases) EXPECT_EQ(system.changeDirectory(c.typed), c.error) << c.typed;
  EXPECT_EQ(system.setCurrentDrive('Q'), kInvalidDrive);
  // Nothing moved on a refused change.
  EXPECT_EQ(system.currentPath(), "C:\\WORK");
  EXPECT_EQ(cwd(), root_ + "/Work");
}

TEST_F(DrivesTest, CurrentFolderRemovedUnderUs) {
  System system(drives());
  std::filesystem::create_directory(other_ + "/Gone");
  ASSERT_EQ(system.changeDirectory("D:\\GONE"), 0);
  std::filesystem::remove(other_ + "/Gone");
  // Switching to the drive lands in its root rather than failing, as DOS after a disk change.
  ASSERT_EQ(system.setCurrentDrive('D'), 0);
  EXPECT_EQ(system.currentPath(), "D:\\");
  EXPECT_EQ(cwd(), other_);
}

TEST_F(DrivesTest, DiskSpaceIsPlausible) {
  System system(drives());
  DiskSpace space;
  ASSERT_EQ(system.diskSpace(0, space), 0);
  EXPECT_GT(space.total_bytes, 0u);
  EXPECT_LE(space.free_bytes, space.total_bytes);
  EXPECT_EQ(uint64_t{space.bytes_per_sector} * space.sectors_per_cluster * space.total_clusters,
            space.total_bytes);
  EXPECT_EQ(uint64_t{space.bytes_per_sector} * space.sectors_per_cluster * space.free_clusters,
            space.free_bytes);
  struct statvfs vfs;
  ASSERT_EQ(statvfs(root_.c_str(), &vfs), 0);
  EXPECT_EQ(space.total_bytes, uint64_t{vfs.f_blocks} * vfs.f_frsize);
  EXPECT_EQ(system.diskSpace('Q', space), kInvalidDrive);
}

}  // namespace
}  // namespace dos
