// A small DOS-like tree in a temporary folder, mapped as C: (and a second folder as D:).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "doslib/dos_name.h"
#include "doslib/system.h"
#include "tests/support/temp_folder.h"

namespace dos::testing {

// TMPDIR/tag.XXXXXX, links resolved as the host reports working directories.
using tf::support::makeTempFolder;

inline void writeFile(const std::string& path, const std::string& text = "data") {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string storedAttributeText(const std::string& path) {
  char text[32] = {};
  const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
  return n < 0 ? std::string() : std::string(text, static_cast<size_t>(n));
}

// The tree:
//   README               no extension
//   Work/Notes.TXT       mixed case
//   Work/Sub/Deep/file.dat
//   Dup/NOTES.TXT, Dup/Notes.txt   two names that differ only in case
//   .hidden              hidden by the host's dot convention
//   Secret.TXT           hidden through user.DOSATTRIB (0x22)
//   System.SYS           system through user.DOSATTRIB (0x04)
//   ReadOnly.txt         owner write permission off
//   café€.txt            é is in CP437, € is not
//   esc<ESC>[31m.txt     an escape byte in the name
class FixtureTest : public ::testing::Test {
 protected:
  static constexpr const char* kOutside = "caf\xC3\xA9\xE2\x82\xAC.txt";  // café€.txt
  // What a program gets when café€.txt is typed: € becomes the block that stands for "a character".
  static constexpr const char* kOutsideTyped = "caf\x82\xFE.txt";
  static constexpr const char* kEscapeName = "esc\x1b[31m.txt";
  // Their DOS names.
  const std::string outside_dos_ = aliasOf(kOutside);
  const std::string escape_dos_ = aliasOf(kEscapeName);

  void SetUp() override {
    saved_cwd_ = std::filesystem::current_path();
    root_ = makeTempFolder("doslib");
    other_ = makeTempFolder("doslib-d");
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/Work/Sub/Deep");
    fs::create_directories(root_ + "/Dup");
    writeFile(root_ + "/README");
    writeFile(root_ + "/Work/Notes.TXT", "notes");
    writeFile(root_ + "/Work/Sub/Deep/file.dat", "12345");
    writeFile(root_ + "/Dup/NOTES.TXT", "upper");
    writeFile(root_ + "/Dup/Notes.txt", "mixed");
    writeFile(root_ + "/.hidden");
    writeFile(root_ + "/Secret.TXT");
    writeFile(root_ + "/System.SYS");
    writeFile(root_ + "/ReadOnly.txt");
    writeFile(root_ + "/" + kOutside);
    writeFile(root_ + "/" + kEscapeName);
    chmod((root_ + "/ReadOnly.txt").c_str(), 0444);
    xattrs_ = setxattr((root_ + "/Secret.TXT").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0 &&
              setxattr((root_ + "/System.SYS").c_str(), "user.DOSATTRIB", "0x04", 4, 0) == 0;
    chdir(root_.c_str());
  }

  void TearDown() override {
    std::filesystem::current_path(saved_cwd_);
    tf::support::removeTree(root_);
    tf::support::removeTree(other_);
  }

  DriveMap drives() const {
    DriveMap map;
    map.map('C', root_);
    map.map('D', other_);
    return map;
  }

  std::string host(const std::string& relative) const { return root_ + "/" + relative; }

  static bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }

  static std::string cwd() { return std::filesystem::current_path().string(); }

  std::string root_, other_;
  std::filesystem::path saved_cwd_;
  bool xattrs_ = false;
};

}  // namespace dos::testing
