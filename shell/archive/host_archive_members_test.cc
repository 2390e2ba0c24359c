#include "archive/host_archive_members.h"

#include <gtest/gtest.h>

#include "doslib/drive_map.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace tf {
namespace {

using Names = std::vector<std::string>;

// Archives made by Debian's own archivers, read back by name through the drive map.
TEST(HostArchiveMembers, NamesOfTheFileMembersOfEachFormat) {
  tf::support::TempFolder dir("tf-inspect");
  tf::support::writeFile(dir / "DOCS/ONE.DOC", "one");
  tf::support::writeFile(dir / "TWO.DOC", "two");
  tf::support::writeFile(dir / "JUNK.ZIP", "not an archive");
  tf::support::ProcessOptions here;
  here.cwd = dir.path();
  struct Maker {
    const char* program;
    std::vector<std::string> argv;
    const char* archive;
    Names names;
  };
  const Maker makers[] = {
      {"zip", {"zip", "-qr", "B.ZIP", "DOCS", "TWO.DOC"}, "C:\\b.zip", {"DOCS/ONE.DOC", "TWO.DOC"}},
      {"jlha",
       {"jlha", "aq", "B.LZH", "DOCS/ONE.DOC", "TWO.DOC"},
       "C:\\B.LZH",
       {"DOCS\\ONE.DOC", "TWO.DOC"}},
      {"arc", {"arc", "a", "B.ARC", "TWO.DOC"}, "C:\\B.ARC", {"TWO.DOC"}},
  };
  dos::System system(*dos::DriveMap::parse("C=" + dir.path()));
  HostArchiveMembers members(system);
  for (const Maker& m : makers) {
    if (!tf::support::haveProgram(m.program)) GTEST_SKIP() << m.program << " is not installed";
    tf::support::ProcessResult made = tf::support::runProcess(m.argv, here);
    ASSERT_EQ(made.status, 0) << made.output;
    std::optional<Names> names = members.memberNames(m.archive);
    ASSERT_TRUE(names.has_value()) << m.archive;
    Names got = *names;
    // jlha may store the folder separator either way; compare in one form.
    for (std::string& name : got) {
      for (char& ch : name) {
        if (ch == '/' && std::string(m.program) == "jlha") ch = '\\';
      }
    }
    EXPECT_EQ(got, m.names) << m.archive;
  }
  EXPECT_FALSE(members.memberNames("C:\\JUNK.ZIP"));
  EXPECT_FALSE(members.memberNames("C:\\NONE.LZH"));
  EXPECT_FALSE(members.memberNames("C:\\TWO.DOC"));
}

// A file is held when a member of its last name has its size and its CRC (CRC-32 in a ZIP, the
// CRC-16 of ARC and LZH), whichever folder the member was stored in.
TEST(HostArchiveMembers, AFileIsHeldOnlyByAMemberOfItsNameSizeAndCrc) {
  tf::support::TempFolder dir("tf-held");
  tf::support::writeFile(dir / "IN/DOCS/ONE.DOC", "one, as packed");
  tf::support::writeFile(dir / "IN/TWO.DOC", "two");
  tf::support::writeFile(dir / "SAME/one.doc", "one, as packed");  // another case, same bytes
  tf::support::writeFile(dir / "LONGER/ONE.DOC", "one, as packed!");
  tf::support::writeFile(dir / "CHANGED/ONE.DOC", "One, as packed");  // same size, other CRC
  tf::support::writeFile(dir / "OTHER/THREE.DOC", "two");             // same bytes, other name
  tf::support::ProcessOptions in;
  in.cwd = dir / "IN";
  struct Maker {
    const char* program;
    std::vector<std::string> argv;
    const char* archive;
  };
  const Maker makers[] = {
      {"zip", {"zip", "-qr", "../B.ZIP", "DOCS", "TWO.DOC"}, "C:\\B.ZIP"},
      {"jlha", {"jlha", "aq", "../B.LZH", "DOCS/ONE.DOC", "TWO.DOC"}, "C:\\B.LZH"},
      {"arc", {"arc", "a", "../B.ARC", "DOCS/ONE.DOC", "TWO.DOC"}, "C:\\B.ARC"},
  };
  dos::System system(*dos::DriveMap::parse("C=" + dir.path()));
  HostArchiveMembers members(system);
  for (const Maker& m : makers) {
    if (!tf::support::haveProgram(m.program)) GTEST_SKIP() << m.program << " is not installed";
    tf::support::ProcessResult made = tf::support::runProcess(m.argv, in);
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(members.holdsCopyOf(m.archive, "C:\\IN\\DOCS\\ONE.DOC")) << m.archive;
    EXPECT_TRUE(members.holdsCopyOf(m.archive, "C:\\IN\\TWO.DOC")) << m.archive;
    EXPECT_TRUE(members.holdsCopyOf(m.archive, "C:\\SAME\\ONE.DOC")) << m.archive;
    EXPECT_FALSE(members.holdsCopyOf(m.archive, "C:\\LONGER\\ONE.DOC")) << m.archive;
    EXPECT_FALSE(members.holdsCopyOf(m.archive, "C:\\CHANGED\\ONE.DOC")) << m.archive;
    EXPECT_FALSE(members.holdsCopyOf(m.archive, "C:\\OTHER\\THREE.DOC")) << m.archive;
    EXPECT_FALSE(members.holdsCopyOf(m.archive, "C:\\IN\\NONE.DOC")) << m.archive;
  }
  EXPECT_FALSE(members.holdsCopyOf("C:\\NONE.ZIP", "C:\\IN\\TWO.DOC"));
}

}  // namespace
}  // namespace tf
