// Every DOS program started from a host shell takes its arguments by one rule: a host name typed
// in full reaches its own file, a character CP437 lacks is never the wildcard '?' (which made
// "PKUNZIP -v 日本.ZIP" list AB.ZIP), and two names whose characters CP437 lacks alike are
// still two files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dos_drive.h"

namespace {

const std::string kJapan = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string kChina = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国, the same blocks as DOS text

class HostArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    // An archive of each kind for each name, holding one file named after it, and AB.* beside
    // them, which "??.*" would match.
    for (const char* member : {"JAPAN.TXT", "CHINA.TXT", "AB.TXT"}) {
      drive.write(std::string("SRC/") + member, member);
    }
    struct Kind {
      const char* extension;
      std::vector<std::string> pack;  // the program and its command, the archive and file follow
    } kinds[] = {{"ZIP", {"PKZIP.EXE"}}, {"LZH", {"LHARC.EXE", "a"}}, {"ARC", {"PKPAK.EXE", "-a"}}};
    for (const Kind& kind : kinds) {
      for (const auto& [host_name, member] :
           {std::pair{kJapan, "JAPAN.TXT"}, {kChina, "CHINA.TXT"}, {std::string("AB"), "AB.TXT"}}) {
        std::vector<std::string> args(kind.pack.begin() + 1, kind.pack.end());
        args.push_back(std::string("C:\\TEMP.") + kind.extension);
        args.push_back(member);
        ASSERT_EQ(drive.run(kind.pack[0], args, "SRC").status, 0) << kind.pack[0];
        std::rename((drive / (std::string("TEMP.") + kind.extension)).c_str(),
                    (drive / (host_name + "." + kind.extension)).c_str());
      }
    }
    drive.write(kJapan + ".txt", "japan\r\n");
    drive.write(kChina + ".txt", "china\r\n");
    drive.makeFolder("DEST");
  }
  tf::support::DosDrive drive{"host-arguments"};
};

TEST_F(HostArguments, EachNameReachesItsOwnFile) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string shows;  // what its output holds, and the other file's must not
    std::string not_shown;
  } cases[] = {
      {"PKUNZIP.EXE", {"-v", kJapan + ".zip"}, "JAPAN.TXT", "AB.TXT"},
      {"PKUNZIP.EXE", {"-v", kChina + ".ZIP"}, "CHINA.TXT", "JAPAN.TXT"},
      {"LHARC.EXE", {"l", kJapan + ".lzh"}, "JAPAN.TXT", "AB.TXT"},
      {"LHARC.EXE", {"l", kChina + ".lzh"}, "CHINA.TXT", "JAPAN.TXT"},
      {"PKUNPAK.EXE", {"-v", kJapan + ".arc"}, "JAPAN.TXT", "AB.TXT"},
      {"PKUNPAK.EXE", {"-v", kChina + ".arc"}, "CHINA.TXT", "JAPAN.TXT"},
      {"SORT.EXE", {kChina + ".txt"}, "china", "japan"},
      {"FIND.EXE", {"a", kJapan + ".txt"}, "japan", "china"},
  };
  for (const Case& c : cases) {
    const tf::support::ProcessResult r = drive.run(c.program, c.args);
    EXPECT_EQ(r.status, 0) << c.program << " " << c.args.back() << "\n" << r.output;
    EXPECT_NE(r.output.find(c.shows), std::string::npos) << c.program << "\n" << r.output;
    EXPECT_EQ(r.output.find(c.not_shown), std::string::npos) << c.program << "\n" << r.output;
  }
  // MOVE moves that one file and keeps its host name.
  const tf::support::ProcessResult moved = drive.run("MOVE.EXE", {kJapan + ".txt", "DEST"});
  EXPECT_EQ(moved.status, 0) << moved.output;
  EXPECT_EQ(drive.read("DEST/" + kJapan + ".txt"), "japan\r\n");
  EXPECT_TRUE(drive.exists(kChina + ".txt"));
}

// A name that names nothing stays a name: blocks for the characters CP437 lacks, never '?'.
TEST_F(HostArguments, ANameOfNothingIsNoWildcard) {
  const tf::support::ProcessResult r = drive.run("PKUNZIP.EXE", {"-v", "\xE9\x9F\x93.zip"});
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("AB.TXT"), std::string::npos) << r.output;
}

}  // namespace
