// Volume labels: what FORMAT accepts, and that the label stays with the drive's folder.
#include "doslib/volume_label.h"

#include <gtest/gtest.h>

#include "doslib/test_fixture.h"

namespace dos {
namespace {

TEST(VolumeLabelTest, WhatALabelMayBe) {
  struct Case {
    const char* typed;
    const char* label;  // nullptr: refused
  };
  const Case cases[] = {
      {"work disk", "WORK DISK"}, {"", ""},           {"ABCDEFGHIJK", "ABCDEFGHIJK"},
      {"ABCDEFGHIJKL", nullptr},  {"A.B", nullptr},   {"A*", nullptr},
      {"X\\Y", nullptr},          {"tab\t", nullptr}, {"\x1b[31m", nullptr},
  };
  for (const Case& c : cases) {
    std::string label = "unchanged";
    EXPECT_EQ(normaliseVolumeLabel(c.typed, label), c.label != nullptr) << c.typed;
    if (c.label) {
      EXPECT_EQ(label, c.label) << c.typed;
    }
  }
}

TEST(VolumeLabelTest, KeptOnTheFolderAndRemovedByAnEmptyLabel) {
  const std::string root = testing::makeTempFolder("label");
  EXPECT_EQ(volumeLabel(root), "");
  ASSERT_EQ(setVolumeLabel(root, "backup 1"), 0);
  EXPECT_EQ(volumeLabel(root), "BACKUP 1");
  EXPECT_EQ(setVolumeLabel(root, "bad:label"), kAccessDenied);
  EXPECT_EQ(volumeLabel(root), "BACKUP 1");
  ASSERT_EQ(setVolumeLabel(root, ""), 0);
  EXPECT_EQ(volumeLabel(root), "");
  EXPECT_EQ(setVolumeLabel(root, ""), 0) << "no label to remove is no failure";
  std::filesystem::remove_all(root);
}

TEST(VolumeLabelTest, TheSerialNumberIsTheFoldersOwnAndStable) {
  const std::string root = testing::makeTempFolder("serial");
  const std::string other = testing::makeTempFolder("serial");
  const std::string serial = volumeSerialNumber(root);
  ASSERT_EQ(serial.size(), 9u) << serial;
  EXPECT_EQ(serial[4], '-');
  EXPECT_EQ(serial.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << serial;
  ASSERT_EQ(setVolumeLabel(root, "work"), 0);
  EXPECT_EQ(volumeSerialNumber(root), serial) << "a label leaves the serial number alone";
  EXPECT_NE(volumeSerialNumber(other), serial) << "another folder is another disk";
  EXPECT_EQ(volumeSerialNumber(root + "/missing"), "");
  std::filesystem::remove_all(root);
  std::filesystem::remove_all(other);
}

}  // namespace
}  // namespace dos
