#include "dos/service_routines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host_dos_services.h"
#include "tests/support/temp_folder.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// C: mapped to a fresh temporary folder:  C:\DOCS\README.TXT, C:\FULL\KEEP.TXT, C:\EMPTY.
class ServiceRoutinesTest : public ::testing::Test {
 protected:
  ServiceRoutinesTest() : root_(makeRoot()), system_(driveMap()), dos_(system_) {}
  ~ServiceRoutinesTest() override {
    chdir("/");
    fs::remove_all(root_);
  }

  static fs::path makeRoot() {
    fs::path root = tf::support::makeTempFolder("tf-services");
    fs::create_directories(root / "DOCS");
    fs::create_directories(root / "FULL");
    fs::create_directories(root / "EMPTY");
    std::ofstream(root / "DOCS" / "README.TXT") << "hello";
    std::ofstream(root / "FULL" / "KEEP.TXT") << "keep";
    return root;
  }
  dos::DriveMap driveMap() const {
    dos::DriveMap map;
    map.map('C', root_.string());
    return map;
  }

  fs::path root_;
  dos::System system_;
  HostDosServices dos_;
};

TEST_F(ServiceRoutinesTest, DiskSpaceReadsTheDriveFromTheFirstCharacter) {
  for (const char* drive : {"c", "C", "C:\\ANY", "@", " ", ""}) {
    int64_t total = 0, free = 0;
    int16_t status = 99;
    DiskSpace(dos_, drive, total, free, status);
    EXPECT_EQ(status, 0) << "drive text '" << drive << "'";
    EXPECT_GT(total, 0) << drive;
    EXPECT_LE(free, total) << drive;
  }
  for (const char* drive : {"Q", "q:\\", "["}) {
    int64_t total = 111, free = 222;
    int16_t status = 99;
    DiskSpace(dos_, drive, total, free, status);
    EXPECT_EQ(status, -1) << drive;
    EXPECT_EQ(total, 111) << drive;  // left as they were
    EXPECT_EQ(free, 222) << drive;
  }
}

// A drive of today: 4 TiB with clusters of 64 KiB, where DOS's 16-bit cluster size would give 0
// and its 32-bit products negative figures. The routine gives the true numbers.
class BigDisk : public HostDosServices {
 public:
  using HostDosServices::HostDosServices;
  int diskSpace(char, dos::DiskSpace& out) override {
    out.bytes_per_sector = 512;
    out.sectors_per_cluster = 128;
    out.total_bytes = 4ull << 40;
    out.free_bytes = 3'000'000'000'123ull;
    return 0;
  }
};

TEST_F(ServiceRoutinesTest, DiskSpaceGivesTrue64BitFigures) {
  BigDisk big(system_);
  int64_t total = 0, free = 0;
  int16_t status = 1;
  DiskSpace(big, "C", total, free, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(total, int64_t{4} << 40);
  EXPECT_EQ(free, 3'000'000'000'123);
}

TEST_F(ServiceRoutinesTest, FileExistsResults) {
  struct Case {
    std::string name;
    int16_t result;
  } cases[] = {
      {"C:\\DOCS\\README.TXT", -1},
      {"c:\\docs\\readme.txt", -1},                     // case does not matter
      {std::string("C:\\DOCS\\README.TXT\0", 19), -1},  // the NUL a caller appends ends it
      {"C:\\DOCS\\MISSING.TXT", 2},
      {"C:\\NOWHERE\\README.TXT", 3},
      {"C:\\DOCS", 0},  // there, but a folder does not open
      {"Q:\\README.TXT", 15},
  };
  for (const Case& c : cases) {
    int16_t result = 99;
    FileExists(dos_, c.name, result);
    EXPECT_EQ(result, c.result) << c.name;
  }
}

// A drive that answers every question with "not ready" (21).
class NotReadyDrive : public HostDosServices {
 public:
  using HostDosServices::HostDosServices;
  int openForReading(std::string_view) override { return dos::kNotReady; }
  int getAttributes(std::string_view, int&) override { return dos::kNotReady; }
};

TEST_F(ServiceRoutinesTest, FileExistsKeepsOnlyTheLowFourBitsOfTheError) {
  NotReadyDrive drive(system_);
  int16_t result = 0;
  FileExists(drive, "A:\\FILE", result);
  EXPECT_EQ(result, dos::kNotReady & 15);
}

TEST_F(ServiceRoutinesTest, FileAttributesStatusIsMinusOneOnSuccess) {
  int16_t attribute = 77, status = 0;
  GetFileAttr(dos_, "C:\\DOCS\\README.TXT", attribute, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(attribute, dos::kArchive);
  GetFileAttr(dos_, "C:\\DOCS", attribute, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(attribute & dos::kDirectory, dos::kDirectory);

  attribute = 77;
  GetFileAttr(dos_, "C:\\DOCS\\MISSING.TXT", attribute, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(attribute, 77);  // untouched on failure

  SetFileAttr(dos_, "C:\\DOCS\\README.TXT", dos::kReadOnly, status);
  EXPECT_EQ(status, -1);
  GetFileAttr(dos_, "C:\\DOCS\\README.TXT", attribute, status);
  EXPECT_EQ(attribute & dos::kReadOnly, dos::kReadOnly);
  SetFileAttr(dos_, "C:\\NOWHERE\\X", 0, status);
  EXPECT_EQ(status, 3);
}

TEST_F(ServiceRoutinesTest, PathServiceStatuses) {
  using Service = void (*)(DosServices&, std::string_view, int16_t&);
  struct Case {
    const char* what;
    Service service;
    std::string path;
    int16_t status;
  } cases[] = {
      {"remove a folder holding files", RemoveDirectory, "C:\\FULL", 5},
      {"remove a missing folder", RemoveDirectory, "C:\\GONE", 3},
      {"remove the root", RemoveDirectory, "C:\\", 5},
      {"remove an empty path", RemoveDirectory, "", 1},
      {"remove a NUL-only path", RemoveDirectory, std::string(1, '\0'), 1},
      {"delete a missing file", DeleteFile, "C:\\DOCS\\GONE.TXT", 2},
      {"delete an empty path", DeleteFile, "", 1},
      {"make an existing folder", MakeDirectory, "C:\\DOCS", 5},
      {"make an empty path", MakeDirectory, "", 1},
      {"make on an unmapped drive", MakeDirectory, "Q:\\NEW", 15},
      {"change to a missing folder", ChangeDirectory, "C:\\GONE", 3},
      {"change to an empty path", ChangeDirectory, "", 1},
      {"make a new folder", MakeDirectory, std::string("C:\\\\NEW\0", 8), 0},
      {"change to it", ChangeDirectory, "c:\\new", 0},
      {"remove the current folder", RemoveDirectory, "C:\\NEW", 16},
      {"change back to the root", ChangeDirectory, "C:\\", 0},
      {"remove it now", RemoveDirectory, "C:\\NEW", 0},
      {"remove an empty folder", RemoveDirectory, "c:\\empty", 0},
      {"delete a file", DeleteFile, "C:\\DOCS\\README.TXT", 0},
  };
  for (const Case& c : cases) {
    int16_t status = 99;
    c.service(dos_, c.path, status);
    EXPECT_EQ(status, c.status) << c.what;
  }
  // Nothing refused was touched; what succeeded is gone.
  EXPECT_TRUE(fs::exists(root_ / "FULL" / "KEEP.TXT"));
  EXPECT_TRUE(fs::exists(root_));
  EXPECT_FALSE(fs::exists(root_ / "NEW"));
  EXPECT_FALSE(fs::exists(root_ / "EMPTY"));
  EXPECT_FALSE(fs::exists(root_ / "DOCS" / "README.TXT"));
}

}  // namespace
}  // namespace tf
