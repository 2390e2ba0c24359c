#include "dos/current_drive.h"

#include <gtest/gtest.h>

#include "memory_dos.h"

namespace tf {
namespace {

using testing::MemoryDos;

TEST(CurrentDrive, GivesTheLetterCode) {
  MemoryDos dos;
  dos.addDrive('A');
  int16_t code = 0;
  CurrentDrive(dos, code);
  EXPECT_EQ(code, 67);
  dos.setCurrentDrive('A');
  CurrentDrive(dos, code);
  EXPECT_EQ(code, 65);
}

struct DirectoryCase {
  const char* drive_text;
  const char* expected;  // the text before the NUL
  int16_t length;
};

TEST(CurrentDirectory, DrivesAndLengths) {
  MemoryDos dos;
  dos.addDirectory("C:\\UTILS\\UNARC");
  dos.addDirectory("D:\\Data");
  ASSERT_EQ(dos.changeDirectory("C:\\UTILS\\UNARC"), 0);
  ASSERT_EQ(dos.changeDirectory("D:\\Data"), 0);
  const DirectoryCase cases[] = {
      {"C:", "UTILS\\UNARC", 11}, {"c", "UTILS\\UNARC", 11},
      {"", "UTILS\\UNARC", 11},   {"@", "UTILS\\UNARC", 11},  // code AND 31 is 0: the current drive
      {"D:", "DATA", 4},          {"d:", "DATA", 4},          // its DOS name
  };
  for (const DirectoryCase& c : cases) {
    std::string buffer(64, ' ');
    int16_t length = 0;
    CurrentDirectory(dos, c.drive_text, buffer, length);
    EXPECT_EQ(length, c.length) << c.drive_text;
    EXPECT_EQ(buffer.substr(0, length), c.expected) << c.drive_text;
    EXPECT_EQ(buffer[length], '\0') << c.drive_text;
    EXPECT_EQ(buffer.size(), 64u) << c.drive_text;
  }
}

TEST(CurrentDirectory, RootIsEmpty) {
  MemoryDos dos;
  std::string buffer(64, ' ');
  int16_t length = 5;
  CurrentDirectory(dos, "C:", buffer, length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(CurrentDirectory, InvalidDriveGivesMinusOne) {
  MemoryDos dos;
  for (const char* drive : {"Q:", "[", "~"}) {
    std::string buffer(64, ' ');
    int16_t length = 0;
    CurrentDirectory(dos, drive, buffer, length);
    EXPECT_EQ(length, -1) << drive;
    EXPECT_EQ(buffer, std::string(64, ' ')) << drive;
  }
}

// Host folders can be deeper than DOS's 63 characters: the whole directory is handed back
// rather than a cut one that would name another folder.
TEST(CurrentDirectory, LongDirectoryIsKeptWhole) {
  MemoryDos dos;
  std::string deep = "C:";
  for (int i = 0; i < 10; ++i) deep += "\\FOLDER" + std::to_string(i) + "X";
  dos.addDirectory(deep);
  ASSERT_EQ(dos.changeDirectory(deep), 0);
  std::string buffer(64, ' ');
  int16_t length = 0;
  CurrentDirectory(dos, "C:", buffer, length);
  EXPECT_EQ(length, static_cast<int16_t>(deep.size() - 3));
  EXPECT_EQ(buffer.substr(0, length), deep.substr(3));
}

}  // namespace
}  // namespace tf
