// What the MOVE tests share: MOVE.EXE run on drives C: and D: mapped to test folders, and a
// second file system for the moves across.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace move::testing {

using tf::support::exists;
using tf::support::readFile;
using TempDir = tf::support::TempFolder;
using tf::support::writeFile;

struct Drives {
  std::string c, d;  // host folders of C: and D:
};

inline tf::support::ProcessResult runMove(const Drives& drives,
                                          const std::vector<std::string>& args,
                                          const std::string& input = "",
                                          uint64_t file_size_limit = 0) {
  std::vector<std::string> argv = {MOVE_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  tf::support::ProcessOptions options;
  options.cwd = drives.c;
  options.env["TALLYFORGE_DRIVES"] = "C=" + drives.c + (drives.d.empty() ? "" : ";D=" + drives.d);
  options.env["COPYCMD"] = "";
  options.input = input;
  options.file_size_limit = file_size_limit;
  return tf::support::runProcess(argv, options);
}

inline bool isReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Names in a folder other than the ones expected: a leftover temporary copy shows up here.
inline std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A second file system for the moves across: a tmpfs of its own in a private mount namespace
// where that is allowed (then this test process alone sees it), else /dev/shm when it is on
// another device than the temporary folder.
class AcrossFileSystems : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat a {
    }, b{};
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", other_.path().c_str(), "tmpfs", 0, "size=64m") == 0) {
      mounted_ = true;
      other_path_ = other_.path();
    } else if (::stat("/dev/shm", &a) == 0 && ::stat(here_.path().c_str(), &b) == 0 &&
               a.st_dev != b.st_dev && ::access("/dev/shm", W_OK) == 0) {
      shm_ = std::make_unique<TempDir>("/dev/shm/tfmove");
      other_path_ = shm_->path();
    }
    if (other_path_.empty()) GTEST_SKIP() << "no second file system: no private tmpfs, no /dev/shm";
    ASSERT_NE(device(here_.path()), device(other_path_));
  }
  void TearDown() override {
    if (mounted_) ::umount2(other_.path().c_str(), MNT_DETACH);
  }
  static dev_t device(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_dev;
  }
  Drives drives() const { return {here_.path(), other_path_}; }
  std::string other(const std::string& name) const { return other_path_ + "/" + name; }

  TempDir here_{"tfmove-c"};
  TempDir other_{"tfmove-d"};
  std::unique_ptr<TempDir> shm_;
  std::string other_path_;
  bool mounted_ = false;
};

}  // namespace move::testing
