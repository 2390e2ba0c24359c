#include "doslib/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = tf::support::makeTempFolder("tf-atomic"); }
  void TearDown() override { fs::remove_all(root_); }
  std::string contents(const std::string& path) {
    std::string data, error;
    EXPECT_TRUE(readWholeFile(path, data, error)) << error;
    return data;
  }
  std::string root_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetOnlyOnCommit) {
  std::string target = root_ + "/OLD.ZIP";
  std::ofstream(target) << "old";
  std::string error;
  {
    AtomicFile file(target);
    ASSERT_TRUE(file.open(error)) << error;
    ASSERT_TRUE(file.write("new", 3, error));
    EXPECT_EQ(contents(target), "old");
  }  // dropped without commit
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

  AtomicFile file(target);
  ASSERT_TRUE(file.open(error));
  ASSERT_TRUE(file.write("new", 3, error));
  ASSERT_TRUE(file.commit(error)) << error;
  EXPECT_EQ(contents(target), "new");
}

TEST_F(AtomicFileTest, ProgramsGetTheRunPermission) {
  std::string error;
  AtomicFile file(root_ + "/SETUP.EXE");
  ASSERT_TRUE(file.open(error));
  ASSERT_TRUE(file.commit(error)) << error;
  EXPECT_EQ(access((root_ + "/SETUP.EXE").c_str(), X_OK), 0);
}

// A write that runs out of room fails cleanly and leaves the old file as it was. The child
// process gets a file-size limit, which is what a full disk looks like to write().
TEST_F(AtomicFileTest, FullDiskLeavesTheOldFile) {
  std::string target = root_ + "/KEEP.ARC";
  std::ofstream(target) << "precious";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 2;
    {
      std::string error;
      AtomicFile file(target);
      std::string big(100000, 'x');
      if (file.open(error)) code = file.write(big.data(), big.size(), error) ? 0 : 1;
    }  // the failed temporary file is removed here
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(contents(target), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace dos
