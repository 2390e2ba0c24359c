// The DOS personality over the in-memory disk: the name rule, attributes, listings and the
// folders it keeps, in-process, with a clock the test moves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "doslib/attributes.h"
#include "doslib/cp437.h"
#include "doslib/dos_name.h"
#include "doslib/memory_host_fs.h"
#include "doslib/system.h"

namespace dos {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

class MemoryDiskTest : public ::testing::Test {
 protected:
  MemoryDiskTest() {
    disk_.addFolder("/C");
    disk_.addFolder("/D");
  }
  System system() {
    DriveMap map;
    map.map('C', "/C");
    map.map('D', "/D");
    return System(map, disk_);
  }
  std::vector<std::string> listed(const System& system, std::string_view pattern,
                                  int include = kHidden | kSystem) {
    std::vector<DirEntry> entries;
    system.list(pattern, include, entries);
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    return names;
  }

  MemoryHostFs disk_;
};

// Every kind of host name, with the DOS name each must have among the others.
TEST_F(MemoryDiskTest, EveryHostNameHasOneDosNameThatReachesIt) {
  const std::string meeting = "Meeting notes 2026.txt";
  struct Case {
    std::string host;
    std::string dos;
  } cases[] = {
      {"readme.txt", "README.TXT"},                   // lower case
      {meeting, aliasOf(meeting, 2)},                 // long, blanks; its ~1 is taken below
      {aliasOf(meeting), aliasOf(meeting)},           // a real name equal to another's alias
      {"archive.tar.gz", aliasOf("archive.tar.gz")},  // several dots
      {".bashrc", aliasOf(".bashrc")},                // a leading dot (hidden too)
      {"NOTES.TXT", "NOTES.TXT"},                     // case twins: the upper-case one keeps it
      {"notes.txt", aliasOf("notes.txt")},            //   the other an alias
      {"caf\xC3\xA9.doc", "CAF\x90.DOC"},             // café.doc: in CP437
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", aliasOf("\xE6\x97\xA5\xE6\x9C\xAC.txt")},  // 日本.txt
  };
  for (const auto& c : cases) disk_.addFile("/C/" + c.host, c.host);
  const System dos = system();
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.dos);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed(dos, "*.*"), expected);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // By its DOS name, in any case, and by its host name typed in full.
    std::string lower = c.dos;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; });
    for (const std::string& typed : {c.dos, lower, hostTextToDos(c.host)}) {
      // "notes.txt" typed is that host name in full, which wins over NOTES.TXT's DOS name.
      if (typed == lower && lower != c.host && disk_.exists("/C/" + lower)) continue;
      ResolvedPath found;
      ASSERT_EQ(dos.resolve(typed, found), 0) << typed;
      EXPECT_TRUE(found.exists) << typed;
      EXPECT_EQ(found.host_path, "/C/" + c.host) << typed;
      EXPECT_EQ(found.dos_path, "C:\\" + c.dos) << typed;
    }
    EXPECT_EQ(dos.hostToDos("/C/" + c.host), "C:\\" + c.dos);
    int fd = -1;
    ASSERT_EQ(dos.openRead(c.dos, fd), 0);
    char text[64] = {};
    EXPECT_EQ(read(fd, text, sizeof text), static_cast<ssize_t>(c.host.size()));
    EXPECT_EQ(text, c.host);
    close(fd);
  }
  // Wildcards reach DOS names only: "??.TXT" is no way to 日本.txt, nor "*.GZ" a miss.
  EXPECT_EQ(listed(dos, "??.TXT"), std::vector<std::string>{});
  EXPECT_EQ(listed(dos, "*.GZ"), std::vector<std::string>{aliasOf("archive.tar.gz")});
  EXPECT_EQ(listed(dos, "N*.TXT"), (std::vector<std::string>{"NOTES.TXT", aliasOf("notes.txt")}));
}

TEST_F(MemoryDiskTest, NamesMadeThroughDosAreUpperCaseAndNothingElseIsRenamed) {
  disk_.addFile("/C/Existing Long Name.txt", "kept");
  System dos = system();
  ASSERT_EQ(dos.makeDirectory("newdir"), 0);
  int fd = -1;
  ASSERT_EQ(dos.create("newdir\\new file.txt", fd), 0);
  close(fd);
  ASSERT_EQ(dos.changeDirectory("NEWDIR"), 0);
  EXPECT_EQ(dos.currentPath(), "C:\\NEWDIR");
  EXPECT_EQ(disk_.workingDirectory(), "/C/NEWDIR");
  std::vector<std::string> names;
  ASSERT_EQ(disk_.readNames("/C", names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Existing Long Name.txt", "NEWDIR"}));
  ASSERT_EQ(disk_.readNames("/C/NEWDIR", names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"NEW FILE.TXT"});
  ASSERT_EQ(dos.rename("\\" + aliasOf("Existing Long Name.txt"), "\\kept.txt"), 0);
  EXPECT_EQ(disk_.contents("/C/KEPT.TXT"), "kept");
}

TEST_F(MemoryDiskTest, Attributes) {
  disk_.addFile("/C/plain.txt");
  disk_.addFile("/C/locked.txt", "", 0444);
  disk_.addFile("/C/.dotted");
  disk_.addFolder("/C/Folder");
  ASSERT_EQ(disk_.writeAttribute("/C/plain.txt", "user.DOSATTRIB", "0x22"), 0);
  System dos = system();
  struct Case {
    std::string name;  // owned: an alias is made for the case and must outlive the loop
    int attributes;
  } cases[] = {
      {"PLAIN.TXT", kHidden | kArchive},
      {"LOCKED.TXT", kReadOnly | kArchive},
      {aliasOf(".dotted"), kHidden | kArchive},
      {"FOLDER", kDirectory},
  };
  for (const auto& c : cases) {
    int attributes = -1;
    ASSERT_EQ(dos.getAttributes(c.name, attributes), 0) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
  }
  EXPECT_EQ(listed(dos, "*.*", 0), (std::vector<std::string>{"FOLDER", "LOCKED.TXT"}));
  ASSERT_EQ(dos.setAttributes("LOCKED.TXT", kSystem | kArchive), 0);
  std::string text;
  ASSERT_EQ(disk_.readAttribute("/C/locked.txt", "user.DOSATTRIB", text), 0);
  EXPECT_EQ(text, "0x24");
  struct stat st;
  ASSERT_EQ(disk_.stat("/C/locked.txt", st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  // Without extended attributes only read-only can be kept.
  disk_.dropAttributes();
  EXPECT_EQ(dos.setAttributes("PLAIN.TXT", kHidden | kArchive), kAccessDenied);
  EXPECT_EQ(dos.setAttributes("PLAIN.TXT", kReadOnly | kArchive), 0);
}

// A folder's DOS names are kept while it is unchanged; one changed in the same tick of the
// clock as it was read is read again, or a second change in that tick would go unseen.
TEST_F(MemoryDiskTest, KeptNamesNeverHideAChange) {
  disk_.addFile("/C/first long name.txt");
  System dos = system();
  EXPECT_EQ(listed(dos, "*.*"), std::vector<std::string>{aliasOf("first long name.txt")});
  disk_.addFile("/C/second long name.txt");  // the same tick: the folder's change time too
  EXPECT_EQ(listed(dos, "*.*").size(), 2u);
  // Settled a while, the names are kept: the folder is not read again...
  disk_.advanceClock(2 * kSecond);
  EXPECT_EQ(listed(dos, "*.*").size(), 2u);
  disk_.failWith("readNames", EIO);
  EXPECT_EQ(listed(dos, "*.*").size(), 2u);
  ResolvedPath found;
  EXPECT_EQ(dos.resolve(aliasOf("second long name.txt"), found), 0);
  // ...until it changes.
  disk_.addFile("/C/third long name.txt");
  std::vector<DirEntry> entries;
  EXPECT_EQ(dos.list("*.*", 0, entries), kGeneralFailure);
  disk_.failWith("readNames", 0);
  EXPECT_EQ(listed(dos, "*.*").size(), 3u);
}

TEST_F(MemoryDiskTest, HostFailuresBecomeDosErrors) {
  disk_.addFolder("/C/WORK/SUB");
  disk_.addFolder("/C/LOCKED");
  disk_.addFile("/C/LOCKED/INSIDE.TXT");
  disk_.changeMode("/C/LOCKED", 0);
  System dos = system();
  std::vector<DirEntry> entries;
  EXPECT_EQ(dos.list("LOCKED\\*.*", 0, entries), kAccessDenied);
  EXPECT_EQ(dos.changeDirectory("LOCKED"), kAccessDenied);
  disk_.failWith("removeDirectory", EROFS);
  EXPECT_EQ(dos.removeDirectory("WORK\\SUB"), kWriteProtected);
  disk_.failWith("removeDirectory", 0);
  EXPECT_EQ(dos.removeDirectory("WORK\\SUB"), 0);
  // A full disk: the file is made, and writing to it fails as on a real full disk.
  disk_.failWith("write", ENOSPC);
  int fd = -1;
  ASSERT_EQ(dos.create("FULL.TXT", fd), 0);
  EXPECT_EQ(write(fd, "x", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
  disk_.failWith("open", EACCES);
  EXPECT_EQ(dos.openRead("FULL.TXT", fd), kAccessDenied);
}

}  // namespace
}  // namespace dos
