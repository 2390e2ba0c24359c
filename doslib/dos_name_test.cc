// The DOS name rule: every host name's DOS name, alone and among its neighbours.
#include "doslib/dos_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "doslib/wildcard.h"

namespace dos {
namespace {

using Names = std::vector<std::string>;

// DOS name by host name.
std::unordered_map<std::string, std::string> dosNames(const Names& host_names) {
  const FolderNames table(host_names);
  std::unordered_map<std::string, std::string> out;
  for (size_t i = 0; i < table.size(); ++i) out[table.hostName(i)] = table.dosName(i);
  return out;
}

// Two host names of the same readable character and extension whose hashes are alike: searched
// for among generated names (one pair in some ten thousand, by the birthday bound).
std::pair<std::string, std::string> clashingPair() {
  std::unordered_map<std::string, std::string> seen;
  for (int i = 0;; ++i) {
    const std::string name = "report number " + std::to_string(i) + ".txt";
    auto [it, fresh] = seen.emplace(aliasOf(name), name);
    if (!fresh) return {it->second, name};
  }
}

// The aliases are part of what users and their files see: pinned, so that no change of the
// code ever renames a file behind their back.
TEST(DosName, PinnedAliases) {
  struct Case {
    const char* host;
    const char* dos;
  } cases[] = {
      {"Meeting notes 2026.txt", "M2H10H~1.TXT"},  // long, blanks
      {"a very long name text", "ANK1T8~1"},
      {"archive.tar.gz", "ASNJ7J~1.GZ"},  // several dots: the extension follows the last
      {".bashrc", "BYOH6G~1"},            // a leading dot is no extension
      {"\xE6\x97\xA5\xE6\x9C\xAC.zip", "_C8BZG~1.ZIP"},  // 日本.zip: nothing readable
      {"x.jpeg", "X7VZ0P~1.JPE"},                        // the first three of the extension
  };
  for (const auto& c : cases) EXPECT_EQ(aliasOf(c.host), c.dos) << c.host;
}

TEST(DosName, OneFolder) {
  const std::string meeting = "Meeting notes 2026.txt";
  const std::string meeting_alias = aliasOf(meeting);
  struct Case {
    std::string host;
    std::string dos;  // "alias": aliasOf(host)
  } cases[] = {
      {"README", "README"},
      {"readme.txt", "README.TXT"},  // lower case, upper-cased
      {"Makefile", "MAKEFILE"},
      {"caf\xC3\xA9.txt", "CAF\x90.TXT"},  // café.txt: é has an upper case in CP437
      {"\xC3\xA0.txt", "\x85.TXT"},        // à has none and stays
      {"A~1.B", "A~1.B"},
      {"a+b.txt", "alias"},  // a character DOS refuses
      {"ABCDEFGHI", "alias"},
      {"A.BCDE", "alias"},
      {"a.b.c", "alias"},
      {"name.", "alias"},  // a trailing dot: not "NAME", which DOS would take it for
      {"two words", "alias"},
      {".profile", "alias"},
      {"con.txt", "alias"},  // a device: DOS could never open it by that name
      {"nul", "alias"},
      {"na\xC3\xAFve\xE2\x82\xAC.doc", "alias"},  // naïve€.doc: € is not in CP437
      {"\xCE\xB2.txt", "alias"},                  // Greek beta, which CP437 spells as sharp s
      {"bad\xFF.txt", "alias"},                   // not UTF-8
      {"esc\x1b[1m", "alias"},
      {"back\\slash", "alias"},
      // Case twins: the one stored upper case keeps the plain name...
      {"NOTES.TXT", "NOTES.TXT"},
      {"notes.txt", "alias"},
      {"Notes.Txt", "alias"},
      // ...else the first in byte order.
      {"Plan.md", "PLAN.MD"},
      {"plan.md", "alias"},
      // A real name that is another's alias keeps it; the other takes the next number.
      {meeting_alias, meeting_alias},
      {meeting, aliasOf(meeting, 2)},
  };
  Names hosts;
  for (const auto& c : cases) hosts.push_back(c.host);
  const auto names = dosNames(hosts);
  std::set<std::string> distinct;
  for (const auto& c : cases) {
    const std::string& got = names.at(c.host);
    EXPECT_EQ(got, c.dos == "alias" ? aliasOf(c.host) : c.dos) << c.host;
    EXPECT_TRUE(isDosName(got)) << c.host << " -> " << got;
    EXPECT_EQ(foldedName(got), got) << c.host;
    EXPECT_LE(got.size(), 12u) << c.host;
    EXPECT_TRUE(distinct.insert(got).second) << got << " twice";
  }
}

TEST(DosName, ShapeAlone) {
  struct Case {
    const char* host;
    NameKind kind;
    const char* dos;
  } cases[] = {
      {"README.TXT", NameKind::kDosName, "README.TXT"},
      {"readme.txt", NameKind::kFoldable, "README.TXT"},
      {"x", NameKind::kFoldable, "X"},
      {"12345678.123", NameKind::kDosName, "12345678.123"},
      {"123456789", NameKind::kLong, ""},
      {"a.", NameKind::kLong, ""},
      {".", NameKind::kLong, ""},
      {"", NameKind::kLong, ""},
      {"LPT1", NameKind::kLong, ""},
      {"\xE2\x96\xA0.TXT", NameKind::kLong, ""},  // ■ is what an unknown character becomes
  };
  for (const auto& c : cases) {
    const NameShape shape = shapeOf(c.host);
    EXPECT_EQ(shape.kind, c.kind) << c.host;
    EXPECT_EQ(shape.dos, c.dos) << c.host;
  }
}

TEST(DosName, TheOrderGivenChangesNothing) {
  Names hosts = {"Notes.txt",         "notes.txt", "NOTES.TXT2", "long name one.txt",
                 "Long Name One.txt", "x.jpeg",    "X.JPEG",     "readme"};
  const auto expected = dosNames(hosts);
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(hosts.begin(), hosts.end(), random);
    EXPECT_EQ(dosNames(hosts), expected);
  }
}

TEST(DosName, AliasesStayWhenNeighboursComeAndGo) {
  const Names mine = {"Meeting notes 2026.txt", "archive.tar.gz", ".bashrc", "Quarterly Report.doc",
                      "notes.txt"};
  const auto before = dosNames(mine);
  // Many names before them in byte order, with the same readable characters and extensions.
  Names crowded = mine;
  for (int i = 0; i < 3000; ++i) {
    for (const char* form : {"! %d.txt", "M %d.txt", "Meeting notes %d-a.txt", "a%d.tar.gz", ".b%d",
                             "Q%d.doc", "0%d"}) {
      char name[64];
      std::snprintf(name, sizeof name, form, i);
      crowded.push_back(name);
    }
  }
  const auto after = dosNames(crowded);
  for (const std::string& host : mine) EXPECT_EQ(after.at(host), before.at(host)) << host;
  // A neighbour renamed: one name leaves, another arrives.
  Names renamed = mine;
  renamed.erase(renamed.begin() + 1);
  renamed.push_back("archive 2.tar.gz");
  const auto later = dosNames(renamed);
  for (const std::string& host : renamed) {
    if (host != "archive 2.tar.gz") {
      EXPECT_EQ(later.at(host), before.at(host)) << host;
    }
  }
}

TEST(DosName, TrueClashesAreNumberedInByteOrder) {
  const auto [first, second] = clashingPair();
  const std::string& low = std::min(first, second);
  const std::string& high = std::max(first, second);
  ASSERT_EQ(aliasOf(low), aliasOf(high));
  for (const Names& hosts : {Names{low, high}, Names{high, low}}) {
    const auto names = dosNames(hosts);
    EXPECT_EQ(names.at(low), aliasOf(low, 1));
    EXPECT_EQ(names.at(high), aliasOf(high, 2));
  }
  // A real name holding ~2 sends the later one on to ~3.
  const auto names = dosNames({low, high, aliasOf(low, 2)});
  EXPECT_EQ(names.at(high), aliasOf(high, 3));
}

TEST(DosName, NumbersPastNineKeepEightCharacters) {
  EXPECT_EQ(aliasOf("a very long name text", 10), "ANK1T~10");
  EXPECT_EQ(aliasOf("a very long name text", 123), "ANK1~123");
  EXPECT_EQ(aliasOf("x.jpeg", 10), "X7VZ0~10.JPE");
}

TEST(DosName, LookUpInAnyCase) {
  const FolderNames table(Names{"Meeting notes 2026.txt", "readme.txt"});
  EXPECT_EQ(table.findDosName("m2h10h~1.txt"), 0u);
  EXPECT_EQ(table.findDosName("README.TXT"), 1u);
  EXPECT_EQ(table.findDosName("Readme.Txt"), 1u);
  EXPECT_EQ(table.findDosName("MEETIN~1.TXT"), FolderNames::npos);
  EXPECT_EQ(table.findHostName("readme.txt"), 1u);
  EXPECT_EQ(table.findHostName("README.TXT"), FolderNames::npos);
}

TEST(DosName, ValidDosNames) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"A", true},       {"ABCDEFGH.IJK", true},  {"a.b", true},        {"~$&'()-@.^_`", true},
      {"{X}.!#%", true}, {"\x80\x90.\xFD", true}, {"ABCDEFGHI", false}, {"A.BCDE", false},
      {".A", false},     {"A.", false},           {"A.B.C", false},     {"A B", false},
      {"A*", false},     {"A?", false},           {"A+B", false},       {"A\xFE", false},
      {"A\xFF", false},  {"CON", false},          {"aux.txt", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDosName(c.name), c.valid) << c.name;
}

}  // namespace
}  // namespace dos
