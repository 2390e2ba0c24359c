// Listings of the fixture tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "doslib/test_fixture.h"

namespace dos {
namespace {

using testing::FixtureTest;

class ListTest : public FixtureTest {
 protected:
  std::vector<std::string> names(const System& system, std::string_view pattern, int include = 0,
                                 int expected_error = 0) {
    std::vector<DirEntry> entries;
    EXPECT_EQ(system.list(pattern, include, entries), expected_error) << pattern;
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.name);
    return out;
  }
};

using Names = std::vector<std::string>;

Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ListTest, PatternsAndOrder) {
  System system(drives());
  const Names root_visible =
      sorted({"DUP", "README", "READONLY.TXT", "WORK", outside_dos_, escape_dos_});
  const std::string outside_start = outside_dos_.substr(0, 2) + "*";
  struct Case {
    std::string pattern;
    Names expected;
  } cases[] = {
      {"*.*", root_visible},
      {"", root_visible},
      {"C:", root_visible},
      {"\\", root_visible},
      {"C:\\WORK\\..\\", root_visible},
      {"*.txt", sorted({"READONLY.TXT", outside_dos_, escape_dos_})},
      {"*.", {"DUP", "README", "WORK"}},
      {"r*", {"README", "READONLY.TXT"}},
      // Wildcards match DOS names: a name outside CP437 is reached through its alias...
      {outside_start, {outside_dos_}},
      {"*~1.*", sorted({outside_dos_, escape_dos_})},
      // ...never through the characters of its host name...
      {"CAF??.TXT", {}},
      {"ESC*", {}},
      // ...which reach it typed in full, as any path does.
      {kOutsideTyped, {outside_dos_}},
      {kOutside, {}},  // the host's own UTF-8 is no DOS text
      {"work\\", {"NOTES.TXT", "SUB"}},
      {"WORK\\SUB\\DEEP\\*.DAT", {"FILE.DAT"}},
      {"dup\\*.txt", sorted({"NOTES.TXT", aliasOf("Notes.txt")})},
      {"dup\\N*", sorted({"NOTES.TXT", aliasOf("Notes.txt")})},
      {"dup\\Notes.txt", {aliasOf("Notes.txt")}},  // the host name typed in full
      {"work\\sub\\..", {"NOTES.TXT", "SUB"}},
  };
  for (const auto& c : cases) {
    const int error = c.expected.empty() ? kNoMoreFiles : 0;
    EXPECT_EQ(names(system, c.pattern, 0, error), c.expected) << c.pattern;
  }
}

TEST_F(ListTest, HiddenAndSystemOnlyWhenAsked) {
  if (!xattrs_) GTEST_SKIP() << "no user extended attributes on this file system";
  System system(drives());
  EXPECT_EQ(names(system, "*.*", kHidden),
            sorted({aliasOf(".hidden"), "DUP", "README", "READONLY.TXT", "SECRET.TXT", "WORK",
                    outside_dos_, escape_dos_}));
  EXPECT_EQ(names(system, "s*.*", kSystem), Names{"SYSTEM.SYS"});
  EXPECT_EQ(names(system, "s*.*", kHidden | kSystem), (Names{"SECRET.TXT", "SYSTEM.SYS"}));
  EXPECT_EQ(names(system, "s*.*", 0, kNoMoreFiles), Names{});
}

TEST_F(ListTest, EntryDetails) {
  System system(drives());
  std::vector<DirEntry> entries;
  ASSERT_EQ(system.list("work\\*.*", 0, entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].host_name, "Notes.TXT");
  EXPECT_EQ(entries[0].attributes, kArchive);
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_GT(entries[0].mtime, 0);
  EXPECT_EQ(entries[1].attributes, kDirectory);
  EXPECT_EQ(entries[1].size, 0u);
  ASSERT_EQ(system.list(outside_dos_, 0, entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].host_name, kOutside);
}

TEST_F(ListTest, Failures) {
  System system(drives());
  std::vector<DirEntry> entries;
  EXPECT_EQ(system.list("*.zzz", 0, entries), kNoMoreFiles);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(system.list("nothere\\*.*", 0, entries), kPathNotFound);
  EXPECT_EQ(system.list("readme\\*.*", 0, entries), kPathNotFound);
  EXPECT_EQ(system.list("Q:*.*", 0, entries), kInvalidDrive);
  std::filesystem::create_directory(host("Empty"));
  EXPECT_EQ(system.list("empty\\*.*", kHidden | kSystem, entries), kNoMoreFiles);
}

}  // namespace
}  // namespace dos
