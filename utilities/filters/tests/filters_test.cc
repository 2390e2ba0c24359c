// MORE, FIND and SORT as a DOS user meets them: in pipes and redirections of COMMAND.COM, found
// on Z: before the host's find and sort, and MORE paging at a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "interpreter/tests/process_harness.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"

namespace {

using cmd::testing::lf;

std::string dosFolder() { return tf::support::dosProgramsFolder(); }

class FiltersTest : public ::testing::Test {
 protected:
  cmd::testing::TempFolder drive;
  // C: is the fixture, Z: the DOS programs (and so the DOS PATH).
  std::map<std::string, std::string> env() const {
    return {{"TALLYFORGE_DRIVES", "C=" + drive.path() + ";Z=" + dosFolder()}};
  }
  cmd::testing::Outcome outcome(const std::string& line) {
    return cmd::testing::runLine(drive, line, "", env());
  }
  std::string run(const std::string& line) { return lf(outcome(line).output); }
};

TEST_F(FiltersTest, SortOrdersLinesAsDosDid) {
  drive.write("LIST.TXT", "pear\r\nApple\r\nbanana\r\napple\r\nCherry\r\n\x1a junk after the end");
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      // Case is ignored and equal lines keep their order (Apple before apple).
      {"TYPE LIST.TXT | SORT", "Apple\napple\nbanana\nCherry\npear\n"},
      {"SORT < LIST.TXT", "Apple\napple\nbanana\nCherry\npear\n"},
      {"SORT /R < LIST.TXT", "pear\nCherry\nbanana\nApple\napple\n"},
      // From the third column: "ar", "ple", "nana", "ple", "erry".
      {"SORT /+3 < LIST.TXT", "pear\nCherry\nbanana\nApple\napple\n"},
      {"SORT LIST.TXT", "Apple\napple\nbanana\nCherry\npear\n"},
      {"SORT /X < LIST.TXT", "SORT: Invalid parameter /X\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
  // DOS text in CP437 comes out as the terminal's UTF-8; é sorts with E.
  drive.write("DOS.TXT", "f\r\n\x82t\x82\r\nd\r\n");
  EXPECT_EQ(run("SORT < DOS.TXT"), "d\n\xc3\xa9t\xc3\xa9\nf\n");
  EXPECT_EQ(cmd::testing::runLine(drive, "SORT < DOS.TXT", "", env()).output,
            "d\r\n\xc3\xa9t\xc3\xa9\r\nf\r\n")
      << "DOS line ends";
}

TEST_F(FiltersTest, FindWithItsSwitches) {
  drive.write("A.TXT", "one word\r\nno match\r\nWORD again\r\n");
  drive.write("B.TXT", "a word\r\n");
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"TYPE A.TXT | FIND \"word\"", "one word\n"},
      {"TYPE A.TXT | FIND /I \"word\"", "one word\nWORD again\n"},
      {"TYPE A.TXT | FIND /V \"word\"", "no match\nWORD again\n"},
      {"TYPE A.TXT | FIND /N /I \"word\"", "[1]one word\n[3]WORD again\n"},
      {"TYPE A.TXT | FIND /C /I \"word\"", "2\n"},
      {"FIND \"word\" A.TXT b.txt", "\n---------- A.TXT\none word\n\n---------- B.TXT\na word\n"},
      {"FIND /C \"word\" A.TXT B.TXT", "\n---------- A.TXT: 1\n\n---------- B.TXT: 1\n"},
      {"FIND \"word\" NONE.TXT", "File not found - NONE.TXT\n"},
      {"FIND", "FIND: Required parameter missing\n"},
      {"FIND word A.TXT", "FIND: Parameter format not correct\n"},
      {"TYPE A.TXT | FIND /I word", "FIND: Parameter format not correct\n"},
      {"FIND \"a word\" b.txt", "\n---------- B.TXT\na word\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
  std::string listed = run("DIR | FIND \" TXT \"");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 2) << listed;
  EXPECT_EQ(listed.rfind("A        TXT", 0), 0u) << listed;
  // The exit code says whether a line was found, for IF ERRORLEVEL.
  drive.write("T.BAT",
              "@ECHO OFF\r\nFIND \"word\" A.TXT > NUL\r\nIF NOT ERRORLEVEL 1 ECHO found\r\n"
              "FIND \"absent\" A.TXT > NUL\r\nIF ERRORLEVEL 1 ECHO not found\r\n");
  EXPECT_EQ(run("T"), "found\nnot found\n");
}

// The edges of DOS text, read the same by all three filters: CR LF or LF alone, ^Z ending the
// text inside a line, a last line without a line end, a CR inside a line, and CP437 text (its
// first line that is not ASCII is not UTF-8) written out as UTF-8.
TEST_F(FiltersTest, EdgesOfDosText) {
  drive.write("CTRLZ.TXT",
              "first word\r\nsecond\r\nthird WORD\x1a word after the end\r\nnever\r\n");
  drive.write("NOEND.TXT", "b line\na last word");
  drive.write("CR.TXT", "x\ry word\r\r\n\r\nlast word\r");
  drive.write("CP.TXT", "plain\r\ncaf\x82 word\r\n\x8e\x94 WORD\r\nbe\r\n");
  struct Case {
    const char* line;
    const char* expected;  // exactly as written, CR LF and all
  } cases[] = {
      {"FIND \"word\" < CTRLZ.TXT", "first word\r\n"},
      {"FIND /I \"word\" < CTRLZ.TXT", "first word\r\nthird WORD\r\n"},
      {"FIND /V /N \"word\" < CTRLZ.TXT", "[2]second\r\n[3]third WORD\r\n"},
      {"FIND /C \"after\" < CTRLZ.TXT", "0\r\n"},
      {"SORT /R < CTRLZ.TXT", "third WORD\r\nsecond\r\nfirst word\r\n"},
      {"MORE < CTRLZ.TXT", "first word\r\nsecond\r\nthird WORD\r\n"},
      {"FIND /N \"word\" < NOEND.TXT", "[2]a last word\r\n"},
      {"FIND /V \"word\" < NOEND.TXT", "b line\r\n"},
      {"SORT < NOEND.TXT", "a last word\r\nb line\r\n"},
      {"MORE < NOEND.TXT", "b line\r\na last word\r\n"},
      // Only the CR before the line end goes; one inside a line, or a second one, stays.
      {"FIND /N \"word\" < CR.TXT", "[1]x\ry word\r\r\n[3]last word\r\n"},
      {"FIND /C /V \"word\" < CR.TXT", "1\r\n"},
      {"SORT < CR.TXT", "\r\nlast word\r\nx\ry word\r\r\n"},
      {"FIND /I \"word\" < CP.TXT", "caf\xc3\xa9 word\r\n\xc3\x84\xc3\xb6 WORD\r\n"},
      {"FIND \"\xc3\xa9\" < CP.TXT", "caf\xc3\xa9 word\r\n"},
      {"FIND /V \"word\" < CP.TXT", "plain\r\n\xc3\x84\xc3\xb6 WORD\r\nbe\r\n"},
      // From the second column: "\x94 WORD" (ö with O), "af\x82 word", "e", "lain".
      {"SORT /+2 < CP.TXT", "caf\xc3\xa9 word\r\nbe\r\nplain\r\n\xc3\x84\xc3\xb6 WORD\r\n"},
      {"MORE < CP.TXT", "plain\r\ncaf\xc3\xa9 word\r\n\xc3\x84\xc3\xb6 WORD\r\nbe\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.line).output, c.expected) << c.line;
}

// Text far longer than one read: lines cut by the reads, the first line that is not ASCII (CP437)
// far in, and ^Z inside a line near the end.
TEST_F(FiltersTest, LongTextAcrossReads) {
  std::string text, found, numbered, unmatched_count;
  long unmatched = 0;
  for (int i = 1; i <= 40000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(i % 50, '.');
    if (i % 997 == 0) line += " needle";
    if (i == 30001) line += " caf\x82";
    if (i == 39000) {
      text += "end needle\x1a needle never\r\n";
      break;
    }
    text += line + (i % 2 ? "\r\n" : "\n");
    std::string shown = i == 30001 ? line.substr(0, line.size() - 1) + "\xc3\xa9" : line;
    if (i % 997 == 0) {
      found += shown + "\r\n";
      numbered += "[" + std::to_string(i) + "]" + shown + "\r\n";
    } else {
      ++unmatched;
    }
  }
  found += "end needle\r\n";
  numbered += "[39000]end needle\r\n";
  drive.write("LONG.TXT", text);
  EXPECT_EQ(outcome("FIND \"needle\" < LONG.TXT").output, found);
  EXPECT_EQ(outcome("FIND /N /I \"NEEDLE\" < LONG.TXT").output, numbered);
  EXPECT_EQ(outcome("FIND /C /V \"needle\" < LONG.TXT").output, std::to_string(unmatched) + "\r\n");
  EXPECT_EQ(outcome("TYPE LONG.TXT | FIND /C \"line\"").output, "38999\r\n");
  std::string sorted = outcome("SORT < LONG.TXT").output;
  EXPECT_EQ(sorted.rfind("end needle\r\nline 1.\r\nline 10..........\r\nline 100\r\n", 0), 0u)
      << sorted.substr(0, 80);
  EXPECT_NE(sorted.find("line 30001. caf\xc3\xa9\r\n"), std::string::npos);
}

TEST_F(FiltersTest, MoreCopiesAllWhenNotAtATerminal) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  drive.write("LONG.TXT", text);
  std::string out = run("MORE < LONG.TXT");
  EXPECT_EQ(out.find("-- More --"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 60);
  EXPECT_EQ(run("TYPE LONG.TXT | MORE | FIND \"line 59\""), "line 59\n");
}

// "DIR | MORE" at a terminal: a screenful (24 rows of 25), "-- More --", the rest after a key.
TEST_F(FiltersTest, DirPipedToMorePagesAtATerminal) {
  for (int i = 0; i < 40; ++i) drive.write("F" + std::to_string(100 + i) + ".TXT", "");
  std::map<std::string, std::string> e = env();
  e["PATH"] = "/usr/bin:/bin";
  e["TZ"] = "UTC";
  tf::support::PtyRun r = tf::support::runAtTerminal(
      {cmd::testing::commandCom(), "/C", "DIR | MORE"}, e, drive.path(), "-- More --", " ");
  EXPECT_EQ(r.status, 0) << r.output;
  size_t prompt = r.output.find("-- More --");
  ASSERT_NE(prompt, std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.begin() + prompt, '\n'), 24) << r.output;
  EXPECT_EQ(r.output.find("-- More --", prompt + 1), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("F139     TXT"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("file(s)"), std::string::npos) << r.output;
  EXPECT_TRUE(r.line_mode_back);
}

}  // namespace
