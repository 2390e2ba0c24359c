// The shell's DOS services where they add to the DOS personality: appending to a text file as
// DOS does it, and what refuses to open.
#include "platform/host_dos_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

class HostDosServicesTest : public ::testing::Test {
 protected:
  HostDosServicesTest() : root_(makeRoot()), system_(driveMap()), dos_(system_) {}
  ~HostDosServicesTest() override {
    chdir("/");
    fs::remove_all(root_);
  }
  static fs::path makeRoot() {
    fs::path root = tf::support::makeTempFolder("tf-host-dos");
    fs::create_directories(root / "Batch");
    std::ofstream(root / "Batch" / "KEEP.BAT") << "keep\r\n";
    return root;
  }
  dos::DriveMap driveMap() const {
    dos::DriveMap map;
    map.map('C', root_.string());
    return map;
  }
  std::string contents(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
  dos::System system_;
  HostDosServices dos_;
};

TEST_F(HostDosServicesTest, AppendCreatesUpperCaseThenAppends) {
  EXPECT_EQ(dos_.appendToFile("C:\\BATCH\\Temp.bat", "CD \\\r\n"), 0);
  EXPECT_EQ(dos_.appendToFile("c:\\batch\\temp.Bat", "DIR\r\n\x1a"), 0);
  EXPECT_EQ(contents(root_ / "Batch" / "TEMP.BAT"), "CD \\\r\nDIR\r\n\x1a");
  EXPECT_FALSE(fs::exists(root_ / "Batch" / "Temp.bat"));
}

TEST_F(HostDosServicesTest, AppendRefusalsChangeNothing) {
  ASSERT_EQ(dos_.setAttributes("C:\\BATCH\\KEEP.BAT", dos::kReadOnly), 0);
  EXPECT_EQ(dos_.appendToFile("C:\\BATCH\\KEEP.BAT", "more"), dos::kAccessDenied);
  EXPECT_EQ(contents(root_ / "Batch" / "KEEP.BAT"), "keep\r\n");
  EXPECT_EQ(dos_.appendToFile("C:\\BATCH", "x"), dos::kAccessDenied);  // a folder
  EXPECT_EQ(dos_.appendToFile("C:\\NOWHERE\\A.BAT", "x"), dos::kPathNotFound);
  EXPECT_EQ(dos_.appendToFile("Q:\\A.BAT", "x"), dos::kInvalidDrive);
}

TEST_F(HostDosServicesTest, AProgramWrittenByAppendingCanRun) {
  EXPECT_EQ(dos_.appendToFile("C:\\BATCH\\TOOL.COM", "#!/bin/sh\n"), 0);
  struct stat st {};
  ASSERT_EQ(stat((root_ / "Batch" / "TOOL.COM").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST_F(HostDosServicesTest, AFolderDoesNotOpenForReading) {
  EXPECT_EQ(dos_.openForReading("C:\\BATCH"), dos::kAccessDenied);
  EXPECT_EQ(dos_.openForReading("C:\\BATCH\\KEEP.BAT"), 0);
  EXPECT_EQ(dos_.openForReading("C:\\BATCH\\NONE.BAT"), dos::kFileNotFound);
}

}  // namespace
}  // namespace tf
