#include "core/directory_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

dos::DirEntry entry(std::string name, int attributes = dos::kArchive) {
  dos::DirEntry e;
  e.name = std::move(name);
  e.attributes = attributes;
  return e;
}

TEST(DirectoryListingTest, CellsAreEighteenColumns) {
  struct Case {
    dos::DirEntry entry;
    std::string cell;
  } cases[] = {
      {entry("COMMAND.COM"), "COMMAND .COM      "},
      {entry("A.B"), "A       .B        "},
      {entry("README"), "README            "},
      {entry("DOS", dos::kDirectory), "DOS         <DIR> "},
      {entry("OLD.DIR", dos::kDirectory), "OLD     .DIR<DIR> "},
      // Only attribute 16 exactly is marked: a read-only or archived folder is not.
      {entry("RO", dos::kDirectory | dos::kReadOnly), "RO                "},
      {entry("ARCH", dos::kDirectory | dos::kArchive), "ARCH              "},
      {entry("TRAILING."), "TRAILING.         "},
      // Host names longer than 8.3 keep the grid: cut, with the mark in the last column.
      {entry("longfilename.txt"), "longfil~.txt      "},
      {entry("index.html"), "index   .ht~      "},
      {entry("archive.tar.gz"), "archive~.gz       "},
      {entry("EIGHTCHR.EXT"), "EIGHTCHR.EXT      "},
      {entry("NINECHARS", dos::kDirectory), "NINECHA~    <DIR> "},
      // Control bytes stay bytes (the screen shows them as CP437 glyphs), '?' stays.
      {entry("a\x1b[2Jb.t\x07x"), "a\x1b[2Jb  .t\x07x      "},
      {entry("caf?.txt"), "caf?    .txt      "},
  };
  for (const Case& c : cases) {
    std::string cell = listingCell(c.entry);
    EXPECT_EQ(cell.size(), 18u) << c.entry.name;
    EXPECT_EQ(cell, c.cell) << c.entry.name;
  }
}

TEST(DirectoryListingTest, FourCellsALineBetweenPathAndFreeBytes) {
  std::vector<dos::DirEntry> entries = {
      entry("AUTOEXEC.BAT"),           entry("COMMAND.COM"), entry("DOS", dos::kDirectory),
      entry("GAMES", dos::kDirectory), entry("CONFIG.SYS"),
  };
  std::vector<std::string> expected = {
      "C:\\UTILS", "AUTOEXEC.BAT      COMMAND .COM      DOS         <DIR> GAMES       <DIR> ",
      "CONFIG  .SYS      ",
      " 5000000000000 Bytes free",  // the full 64-bit figure in the number form
  };
  EXPECT_EQ(listingLines("C:\\UTILS", entries, 5'000'000'000'000ull), expected);
}

TEST(DirectoryListingTest, ExactlyFourCellsMakeOneLine) {
  std::vector<dos::DirEntry> entries(4, entry("A"));
  std::vector<std::string> lines = listingLines("C:\\", entries, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), 72u);
  EXPECT_EQ(lines[2], " 0 Bytes free");
}

}  // namespace
}  // namespace tf
