// Which program a command word runs: a table of fixture folders run through COMMAND.COM, with
// small host scripts standing in for programs.
#include <gtest/gtest.h>

#include "process_harness.h"

namespace {

using cmd::testing::lf;
using cmd::testing::script;

struct SearchCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // path below C:, what it says
  const char* line;
  const char* expected;
};

TEST(ProgramSearchTest, DosOrderThenHostPath) {
  const SearchCase cases[] = {
      {"exe before bat", {{"WORD.EXE", "exe"}, {"WORD.BAT", "bat"}}, "WORD", "exe\n"},
      {"com before exe", {{"T.EXE", "exe"}, {"T.COM", "com"}, {"T.BAT", "bat"}}, "t", "com\n"},
      {"typed extension", {{"COMM.COM", "com"}, {"COMM.BAT", "bat"}}, "COMM.BAT", "bat\n"},
      {"case-insensitive", {{"GAME.BAT", "game"}}, "Game", "game\n"},
      {"current dir before PATH", {{"P.BAT", "here"}, {"BIN/P.COM", "path"}}, "P", "here\n"},
      {"PATH left to right", {{"BIN/Q.BAT", "bin"}, {"TOOLS/Q.COM", "tools"}}, "Q", "bin\n"},
      {"DOS PATH beats host", {{"BIN/SS.BAT", "dos ss"}, {"HOST/ss", "host ss"}}, "ss", "dos ss\n"},
      {"host program when no DOS one",
       {{"HOST/hello", "host hello"}},
       "HELLO a,b \"c d\"",
       "host hello a,b c d\n"},
      {"path given: only there",
       {{"BIN/R.BAT", "bin"}},
       "\\TOOLS\\R",
       "Bad command or file name\n"},
      {"path given", {{"TOOLS/R.BAT", "tools"}}, "C:\\TOOLS\\R", "tools\n"},
      {"host script by its path", {{"tools/run.sh", "script"}}, "tools/run.sh x", "script x\n"},
      {"internal first", {{"DIR.BAT", "never"}}, "DIR NOSUCH.*", ""},
      {"text file not a program",
       {{"README.TXT", "text"}},
       "README.TXT",
       "Bad command or file name\n"},
      {"unknown", {}, "NOSUCH", "Bad command or file name\n"},
  };
  for (const SearchCase& c : cases) {
    cmd::testing::TempFolder drive;
    drive.makeFolder("HOST");
    for (const auto& [path, says] : c.files) {
      std::string p = path;
      bool is_bat = p.size() > 4 && p.substr(p.size() - 4) == ".BAT";
      if (is_bat) {
        drive.write(p, std::string("@ECHO ") + says + "\r\n");
      } else {
        drive.write(p, script(says), 0755);
      }
    }
    cmd::testing::Outcome o =
        cmd::testing::runLine(drive, c.line, "",
                              {{"TALLYFORGE_PATH", "C:\\BIN;C:\\TOOLS"},
                               {"TALLYFORGE_HOST_PATH", drive.path() + "/HOST"}});
    std::string out = lf(o.output);
    if (std::string(c.name) == "internal first") {
      EXPECT_NE(out.find("File not found"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(out, c.expected) << c.name;
    }
  }
}

TEST(ProgramSearchTest, GenuineDosProgramsRunInTheMachineOthersFailAsDosSays) {
  cmd::testing::TempFolder drive;
  drive.write("REAL.EXE", std::string("MZ\x90\x00\x03\x00", 6), 0755);
  drive.write("COPIED.EXE", std::string("MZ\x90\x00\x03\x00", 6), 0644);
  // mov ah,9; mov dx,108h; int 21h; ret; "OLD$": a genuine .COM, with the run permission too.
  drive.write("OLD.COM", std::string("\xb4\x09\xba\x08\x01\xcd\x21\xc3OLD\r\n$", 14), 0755);
  drive.write("NOPERM.EXE", script("x"), 0644);
  drive.write("CRASH.EXE", "#!/bin/sh\nkill -SEGV $$\n", 0755);
  drive.write("FAIL.COM", "#!/bin/sh\nexit 7\n", 0755);
  drive.write(
      "T.BAT",
      "@REAL\r\n@IF ERRORLEVEL 1 ECHO level set\r\n@COPIED\r\n@OLD.COM\r\n@NOPERM\r\n@CRASH\r\n"
      "@IF ERRORLEVEL 139 ECHO crash level\r\n@FAIL\r\n@IF ERRORLEVEL 7 ECHO seven\r\n");
  cmd::testing::Outcome o = cmd::testing::runLine(drive, "T");
  EXPECT_EQ(lf(o.output),
            "Error in EXE file\nlevel set\n"
            "Error in EXE file\n"
            "OLD\n"
            "Access denied\n"
            "Program terminated by signal 11 (Segmentation fault)\ncrash level\nseven\n");
  EXPECT_EQ(o.exit_code, 7) << "/C ends with the last ERRORLEVEL";
}

TEST(ProgramSearchTest, HostProgramSeesHostPathAndDosState) {
  cmd::testing::TempFolder drive;
  drive.makeFolder("BIN");
  drive.makeFolder("WORK");
  drive.write("BIN/SHOW.COM", "#!/bin/sh\necho \"$PATH\"\npwd\n", 0755);
  cmd::testing::Outcome o = cmd::testing::runLine(drive, "CD WORK", "", {});
  drive.write("T.BAT", "@CD WORK\r\n@SHOW\r\n");
  o = cmd::testing::runLine(
      drive, "T", "", {{"TALLYFORGE_PATH", "C:\\BIN"}, {"TALLYFORGE_HOST_PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(lf(o.output), drive.path() + "/BIN:/usr/bin:/bin\n" + drive.path() + "/WORK\n");
}

// A host variable CP437 cannot hold reaches host programs unchanged; one SET here goes as set.
TEST(ProgramSearchTest, HostProgramSeesTheHostsOwnVariables) {
  cmd::testing::TempFolder drive;
  const std::string value = "\xe6\x97\xa5 caf\xc3\xa9 \xe2\x86\x92";  // 日 café →
  drive.write("T.BAT", "@printenv GREETING\r\n@SET GREETING=caf\x82\r\n@printenv GREETING\r\n");
  cmd::testing::Outcome o = cmd::testing::runLine(drive, "T", "", {{"GREETING", value}});
  EXPECT_EQ(lf(o.output), value + "\ncaf\xc3\xa9\n");
}

}  // namespace
