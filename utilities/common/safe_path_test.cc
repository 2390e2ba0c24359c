#include "safe_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace util {
namespace {

namespace fs = std::filesystem;

struct EntryCase {
  const char* name;
  bool accepted;
  const char* result;  // relative path, or the reason when refused
};

TEST(SafeEntryPath, AcceptsRelativeNamesAndRefusesEscapes) {
  const EntryCase cases[] = {
      {"README.TXT", true, "README.TXT"},
      {"DOCS\\GUIDE.TXT", true, "DOCS/GUIDE.TXT"},
      {"a//b/./c", true, "a/b/c"},
      {"..\\AUTOEXEC.BAT", false, "parent folder (..)"},
      {"docs/../../x", false, "parent folder (..)"},
      {"/etc/passwd", false, "absolute path"},
      {"\\DOS\\X", false, "absolute path"},
      {"C:\\X.TXT", false, "drive letter"},
      {"c:x", false, "drive letter"},
      {"", false, "empty name"},
      {"./", false, "empty name"},
  };
  for (const EntryCase& c : cases) {
    std::string relative, reason;
    bool ok = safeEntryPath(c.name, relative, reason);
    EXPECT_EQ(ok, c.accepted) << c.name;
    EXPECT_EQ(ok ? relative : reason, c.result) << c.name;
  }
}

TEST(PrintableName, NoControlOrBrokenBytesReachTheTerminal) {
  EXPECT_EQ(printableName("plain.txt"), "plain.txt");
  EXPECT_EQ(printableName("a\x1b[2Jb"), "a?[2Jb");
  EXPECT_EQ(printableName("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(printableName("bad\xc3"), "bad?");
  EXPECT_EQ(printableName("c1\xc2\x9b" "x"), "c1??x");
  EXPECT_EQ(printableName("del\x7f"), "del?");
}

class CreateBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tf-safe-XXXXXX";
    root_ = mkdtemp(pattern);
    target_ = root_ + "/target";
    fs::create_directory(target_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_, target_;
};

TEST_F(CreateBelowTest, MakesFoldersAndFiles) {
  int fd = -1;
  std::string error;
  ASSERT_EQ(createBelow(target_, "A/B/C.TXT", false, fd, error), CreateResult::kCreated) << error;
  ASSERT_EQ(write(fd, "hi", 2), 2);
  close(fd);
  EXPECT_TRUE(fs::is_regular_file(target_ + "/A/B/C.TXT"));
  EXPECT_EQ(createBelow(target_, "A/B/C.TXT", false, fd, error), CreateResult::kExists);
  ASSERT_EQ(createBelow(target_, "A/B/C.TXT", true, fd, error), CreateResult::kCreated);
  close(fd);
  EXPECT_EQ(fs::file_size(target_ + "/A/B/C.TXT"), 0u);
}

TEST_F(CreateBelowTest, FollowsNoLinks) {
  fs::create_directory(root_ + "/outside");
  fs::create_directory_symlink(root_ + "/outside", target_ + "/LINKDIR");
  fs::create_symlink(root_ + "/outside/victim", target_ + "/LINKFILE");
  int fd = -1;
  std::string error;
  EXPECT_EQ(createBelow(target_, "LINKDIR/X.TXT", true, fd, error), CreateResult::kRefused);
  EXPECT_EQ(createBelow(target_, "LINKFILE", true, fd, error), CreateResult::kRefused);
  EXPECT_EQ(createBelow(target_, "../X.TXT", true, fd, error), CreateResult::kRefused);
  EXPECT_TRUE(fs::is_empty(root_ + "/outside"));
  EXPECT_FALSE(fs::exists(root_ + "/X.TXT"));
  EXPECT_FALSE(makeFoldersBelow(target_, "LINKDIR/SUB", error));
  EXPECT_TRUE(makeFoldersBelow(target_, "NEW/SUB", error)) << error;
  EXPECT_TRUE(fs::is_directory(target_ + "/NEW/SUB"));
}

}  // namespace
}  // namespace util
