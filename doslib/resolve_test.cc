// Resolving DOS paths against the fixture tree.
#include <gtest/gtest.h>

#include <cctype>

#include "doslib/test_fixture.h"

namespace dos {
namespace {

using testing::FixtureTest;
using testing::writeFile;

class ResolveTest : public FixtureTest {};

std::string lowerCase(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

TEST_F(ResolveTest, PathsFindTheHostEntries) {
  System system(drives());
  struct Case {
    std::string typed, dos_path, host_relative;
    bool exists;
  } cases[] = {
      {"work\\notes.txt", "C:\\WORK\\NOTES.TXT", "Work/Notes.TXT", true},
      {"C:/WORK//sub\\\\DEEP/FILE.DAT", "C:\\WORK\\SUB\\DEEP\\FILE.DAT", "Work/Sub/Deep/file.dat",
       true},
      {"c:\\\\work", "C:\\WORK", "Work", true},
      {"\\work\\..\\..\\..\\README", "C:\\README", "README", true},  // ".." stops at the root
      {"work\\.\\sub\\.", "C:\\WORK\\SUB", "Work/Sub", true},
      {"C:", "C:\\", "", true},
      {"\\", "C:\\", "", true},
      {"", "C:\\", "", true},
      // A new name is made upper case, as DOS makes it.
      {"Work\\NewFile.Txt", "C:\\WORK\\NEWFILE.TXT", "Work/NEWFILE.TXT", false},
      {"readme.", "C:\\README", "README", true},  // a trailing dot only says "no extension"
      {"work.\\notes.txt", "C:\\WORK\\NOTES.TXT", "Work/Notes.TXT", true},
      {"Work\\New.", "C:\\WORK\\NEW", "Work/NEW", false},
      // The host name typed in full wins; else the DOS name, which the first in byte order of
      // case twins keeps.
      {"dup\\Notes.txt", "C:\\DUP\\" + aliasOf("Notes.txt"), "Dup/Notes.txt", true},
      {"dup\\NOTES.TXT", "C:\\DUP\\NOTES.TXT", "Dup/NOTES.TXT", true},
      {"dup\\notes.TXT", "C:\\DUP\\NOTES.TXT", "Dup/NOTES.TXT", true},
      {"dup\\" + aliasOf("Notes.txt"), "C:\\DUP\\" + aliasOf("Notes.txt"), "Dup/Notes.txt", true},
      // A name outside CP437 is reached by its alias, in either case, and by its host name
      // typed in full (in either case too).
      {outside_dos_, "C:\\" + outside_dos_, kOutside, true},
      {lowerCase(outside_dos_), "C:\\" + outside_dos_, kOutside, true},
      {kOutsideTyped, "C:\\" + outside_dos_, kOutside, true},
      {"CAF\x90\xFE.TXT", "C:\\" + outside_dos_, kOutside, true},
      {kEscapeName, "C:\\" + escape_dos_, kEscapeName, true},
      {"ESC\x1b[31M.TXT", "C:\\" + escape_dos_, kEscapeName, true},
      {"esc\xFE[31m.txt", "C:\\" + escape_dos_, kEscapeName, true},
  };
  for (const auto& c : cases) {
    ResolvedPath resolved;
    ASSERT_EQ(system.resolve(c.typed, resolved), 0) << c.typed;
    EXPECT_EQ(resolved.drive, 'C') << c.typed;
    EXPECT_EQ(resolved.dos_path, c.dos_path) << c.typed;
    EXPECT_EQ(resolved.host_path, c.host_relative.empty() ? root_ : host(c.host_relative))
        << c.typed;
    EXPECT_EQ(resolved.exists, c.exists) << c.typed;
  }
}

TEST_F(ResolveTest, Failures) {
  System system(drives());
  struct Case {
    std::string_view typed;
    int error;
  } cases[] = {
      {"nothere\\x.txt", kPathNotFound},
      {"work\\nothere\\x.txt", kPathNotFound},
      {"README\\x", kPathNotFound},  // a file is no folder
      {"Q:\\x", kInvalidDrive},
      {"q:", kInvalidDrive},
      {std::string_view("README\0x", 8), kPathNotFound},  // never cut short to README
  };
  for (const auto& c : cases) {
    ResolvedPath resolved;
    EXPECT_EQ(system.resolve(c.typed, resolved), c.error) << c.typed;
  }
}

TEST_F(ResolveTest, NamesThatAreNotUtf8AreStillReached) {
  // Host names are bytes: one that is not valid UTF-8 has an alias, and each stray byte becomes
  // the block that stands for "a character", never the wildcard '?'.
  std::filesystem::create_directory(host("Raw"));
  const std::string raw_name = "raw\xFF\xFE.bin";
  const std::string alias = aliasOf(raw_name);
  writeFile(host("Raw/" + raw_name));
  writeFile(host("Raw/rawab.bin"));  // what "RAW??.BIN" would have matched
  System system(drives());
  for (const std::string& typed : {"RAW\\" + alias, std::string("RAW\\RAW\xFE\xFE.BIN")}) {
    ResolvedPath resolved;
    ASSERT_EQ(system.resolve(typed, resolved), 0) << typed;
    EXPECT_TRUE(resolved.exists);
    EXPECT_EQ(resolved.host_path, host("Raw/" + raw_name));
    EXPECT_EQ(resolved.dos_path, "C:\\RAW\\" + alias);
  }
  std::vector<DirEntry> entries;
  ASSERT_EQ(system.list("raw\\r*.bin", 0, entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "RAWAB.BIN");
  EXPECT_EQ(entries[1].name, alias);
  EXPECT_EQ(entries[1].host_name, raw_name);
  ASSERT_EQ(system.deleteFile("raw\\" + alias), 0);
  EXPECT_FALSE(exists(host("Raw/" + raw_name)));
  EXPECT_TRUE(exists(host("Raw/rawab.bin")));
}

TEST_F(ResolveTest, PathLongerThanTheHostAllows) {
  System system(drives());
  std::string path = "WORK";
  while (path.size() < 5000) path += "\\SUB\\..";  // far beyond DOS's 64 characters
  path += "\\" + std::string(300, 'x');            // a name longer than the host allows
  ResolvedPath resolved;
  EXPECT_EQ(system.resolve(path, resolved), kPathNotFound);  // as DOS answers an over-long path
  std::vector<DirEntry> entries;
  EXPECT_EQ(system.list(path + "\\*.*", 0, entries), kPathNotFound);
  EXPECT_EQ(system.deleteFile(path), kPathNotFound);
  EXPECT_EQ(system.makeDirectory(path), kPathNotFound);
  EXPECT_EQ(system.changeDirectory(path), kPathNotFound);
}

TEST_F(ResolveTest, RelativePathsStartInTheDrivesDirectory) {
  System system(drives());
  ASSERT_EQ(system.changeDirectory("WORK\\SUB"), 0);
  ResolvedPath resolved;
  ASSERT_EQ(system.resolve("deep\\FILE.DAT", resolved), 0);
  EXPECT_EQ(resolved.dos_path, "C:\\WORK\\SUB\\DEEP\\FILE.DAT");
  ASSERT_EQ(system.resolve("C:..\\notes.txt", resolved), 0);
  EXPECT_EQ(resolved.dos_path, "C:\\WORK\\NOTES.TXT");
  ASSERT_EQ(system.resolve("\\README", resolved), 0);
  EXPECT_EQ(resolved.dos_path, "C:\\README");
  // Another drive's relative path starts in that drive's own directory.
  ASSERT_EQ(system.resolve("D:X.TXT", resolved), 0);
  EXPECT_EQ(resolved.host_path, other_ + "/X.TXT");
  EXPECT_FALSE(resolved.exists);
}

TEST_F(ResolveTest, HostToDos) {
  System system(drives());
  EXPECT_EQ(system.hostToDos(host("Work/Notes.TXT")), "C:\\WORK\\NOTES.TXT");
  EXPECT_EQ(system.hostToDos(root_), "C:\\");
  EXPECT_EQ(system.hostToDos(host(kOutside)), "C:\\" + outside_dos_);
  EXPECT_EQ(system.hostToDos(host("Dup/Notes.txt")), "C:\\DUP\\" + aliasOf("Notes.txt"));
  EXPECT_EQ(system.hostToDos(other_ + "/a/b c"), "D:\\A\\" + aliasOf("b c"));  // not there
  EXPECT_EQ(system.hostToDos(root_ + "x/y"), "");  // a sibling folder sharing the prefix
  EXPECT_EQ(system.hostToDos("/elsewhere"), "");
}

}  // namespace
}  // namespace dos
