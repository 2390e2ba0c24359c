// The parse of a line into its tree, and the one switch parser of the built-ins.
#include "parser.h"

#include <gtest/gtest.h>

#include "switches.h"

namespace cmd {
namespace {

struct WordCase {
  const char* line;
  const char* word;
  const char* tail;
};

Command parsed(std::string_view text) {
  ParseError error;
  Command c = parseCommand(text, error);
  EXPECT_EQ(error, ParseError::kNone) << text;
  return c;
}

TEST(ParserTest, CommandWordEndsWhereDosEndsIt) {
  const WordCase cases[] = {
      {"DIR/W", "DIR", "/W"},
      {"CHKDSK c:/F", "CHKDSK", " c:/F"},
      {"  \t,;=DIR", "DIR", ""},
      {"PKZIP.EXE -a X.ZIP", "PKZIP.EXE", " -a X.ZIP"},
      {"CD..", "CD..", ""},
      {"ECHO.", "ECHO.", ""},
      {"C:", "C:", ""},
      {"\\BIN\\TOOL arg", "\\BIN\\TOOL", " arg"},
      {"\"MY PROG\" x", "MY PROG", " x"},
      {"COPY,A;B=C", "COPY", ",A;B=C"},
      {"DIR/W/P", "DIR", "/W/P"},
      {"./configure --prefix=/usr", "./configure", " --prefix=/usr"},
      {"/usr/bin/top", "/usr/bin/top", ""},
      {"", "", ""},
  };
  for (const WordCase& c : cases) {
    Command p = parsed(c.line);
    EXPECT_EQ(p.word, c.word) << c.line;
    EXPECT_EQ(p.tail, c.tail) << c.line;
  }
}

TEST(ParserTest, InternalNamesAlsoEndAtDotAndBackslash) {
  const WordCase cases[] = {
      {"CD..", "CD", ".."},     {"CD\\", "CD", "\\"},
      {"ECHO.", "ECHO", "."},   {"CD\\DOS\\BIN", "CD", "\\DOS\\BIN"},
      {"DIR /W", "DIR", " /W"}, {"PKZIP.EXE", "PKZIP", ".EXE"},
      {"CD/tmp", "CD", "/tmp"},
  };
  for (const WordCase& c : cases) {
    Command p = parsed(c.line);
    EXPECT_EQ(p.name, c.word) << c.line;
    EXPECT_EQ(p.builtin_tail, c.tail) << c.line;
  }
}

TEST(ParserTest, RedirectionAnywhereIsTakenOut) {
  struct Case {
    const char* line;
    const char* word;
    const char* tail;
    std::vector<Redirection> redirections;
  };
  using R = Redirection;
  const Case cases[] = {
      {"DIR > OUT.TXT", "DIR", " ", {{R::kOutput, "OUT.TXT"}}},
      {"DIR>OUT.TXT /W", "DIR", " /W", {{R::kOutput, "OUT.TXT"}}},
      {">OUT.TXT ECHO hi", "ECHO", " hi", {{R::kOutput, "OUT.TXT"}}},
      {"SORT < IN.TXT >> LOG", "SORT", "  ", {{R::kInput, "IN.TXT"}, {R::kAppend, "LOG"}}},
      {"ECHO a>\"my file\"", "ECHO", " a", {{R::kOutput, "my file"}}},
      {"ECHO \"a > b\"", "ECHO", " \"a > b\"", {}},
      {"IF EXIST A ECHO x > OUT", "IF", " EXIST A ECHO x ", {{R::kOutput, "OUT"}}},
  };
  for (const Case& c : cases) {
    Command p = parsed(c.line);
    EXPECT_EQ(p.word, c.word) << c.line;
    EXPECT_EQ(p.tail, c.tail) << c.line;
    EXPECT_EQ(p.redirections, c.redirections) << c.line;
  }
}

TEST(ParserTest, BadLinesAreReported) {
  struct Case {
    const char* line;
    ParseError error;
  };
  const Case cases[] = {
      {"ECHO \"unbalanced", ParseError::kUnbalancedQuotes},
      {"DIR >", ParseError::kMissingRedirection},
      {"TYPE <  ", ParseError::kMissingRedirection},
      {"DIR | | MORE", ParseError::kEmptyPipeSegment},
      {"| MORE", ParseError::kEmptyPipeSegment},
      {"ECHO \"a|b", ParseError::kUnbalancedQuotes},
  };
  for (const Case& c : cases) {
    Line line = parseLine(c.line);
    EXPECT_EQ(line.error, c.error) << c.line;
    EXPECT_TRUE(line.commands.empty()) << c.line;
  }
}

TEST(ParserTest, PipesSplitOutsideQuotes) {
  Line line = parseLine("DIR | SORT|MORE");
  ASSERT_EQ(line.commands.size(), 3u);
  EXPECT_EQ(line.commands[0].word, "DIR");
  EXPECT_EQ(line.commands[1].word, "SORT");
  EXPECT_EQ(line.commands[2].word, "MORE");
  line = parseLine("ECHO \"a|b\"");
  ASSERT_EQ(line.commands.size(), 1u);
  EXPECT_EQ(line.commands[0].tail, " \"a|b\"");
  EXPECT_TRUE(parseLine("   ").commands.empty());
}

TEST(ParserTest, IfAndCallHoldTheCommandTheyRun) {
  Command c = parsed("IF NOT EXIST GONE.TXT ECHO gone");
  ASSERT_FALSE(c.syntax_error);
  EXPECT_EQ(c.test.kind, IfTest::kExist);
  EXPECT_TRUE(c.test.negate);
  EXPECT_EQ(c.test.left, "GONE.TXT");
  ASSERT_EQ(c.runs.size(), 1u);
  EXPECT_EQ(c.runs[0].word, "ECHO");
  EXPECT_EQ(c.runs[0].tail, " gone");

  c = parsed("IF \"%1\"==\"\" CALL SUB a");
  EXPECT_EQ(c.test.kind, IfTest::kCompare);
  EXPECT_EQ(c.test.left, "\"%1\"");
  EXPECT_EQ(c.test.right, "\"\"");
  ASSERT_EQ(c.runs.size(), 1u);
  ASSERT_EQ(c.runs[0].runs.size(), 1u) << "the CALL inside the IF";
  EXPECT_EQ(c.runs[0].runs[0].word, "SUB");
  EXPECT_EQ(c.runs[0].runs[0].tail, " a");

  c = parsed("IF ERRORLEVEL 3 GOTO end");
  EXPECT_EQ(c.test.kind, IfTest::kErrorLevel);
  EXPECT_EQ(c.test.left, "3");
  for (const char* bad : {"IF junk ECHO x", "IF ERRORLEVEL x ECHO y", "IF EXIST"})
    EXPECT_TRUE(parsed(bad).syntax_error) << bad;
}

TEST(ParserTest, ForKeepsItsCommandWithItsRedirectionsForEachItem) {
  Command c = parsed("FOR %F IN (*.TXT x) DO @TYPE %F >> ALL.TXT");
  ASSERT_FALSE(c.syntax_error);
  EXPECT_TRUE(c.redirections.empty());
  EXPECT_EQ(c.loop.variable, "%F");
  EXPECT_EQ(c.loop.set, "*.TXT x");
  EXPECT_EQ(c.loop.body, "TYPE %F >> ALL.TXT");
  EXPECT_TRUE(c.loop.hidden);
  for (const char* bad :
       {"FOR F IN (a) DO x", "FOR %F (a) DO x", "FOR %F IN a DO x", "FOR %F IN (a) x"})
    EXPECT_TRUE(parsed(bad).syntax_error) << bad;
}

TEST(ParserTest, ArgumentsOfProgramsAndBatchFiles) {
  using V = std::vector<std::string>;
  EXPECT_EQ(programArguments(" -l  \"a b\" c,d"), (V{"-l", "a b", "c,d"}));
  EXPECT_EQ(programArguments("\"\""), (V{""}));
  EXPECT_EQ(batchArguments(" \"a b\",c;d"), (V{"\"a b\"", "c", "d"}));
}

TEST(SwitchesTest, WordsAndTheSwitchesACommandTakes) {
  using V = std::vector<std::string>;
  struct Case {
    const char* tail;
    const char* takes;
    V words;
    V switches;       // as typed, upper case
    const char* bad;  // "" when every switch is the command's
  };
  const Case cases[] = {
      {" /b A.PGM + X.ARC X.EXE", "ABV", {"A.PGM", "+", "X.ARC", "X.EXE"}, {"/B"}, ""},
      {"A+B C", "ABV", {"A", "+", "B", "C"}, {}, ""},
      {"A.TXT/B,C;D=E", "ABV", {"A.TXT", "C", "D", "E"}, {"/B"}, ""},
      {"\"my file.txt\" /tmp/x C:/WORK", "", {"my file.txt", "/tmp/x", "C:/WORK"}, {}, ""},
      {"/W/P", "PW", {}, {"/W", "/P"}, ""},
      {" /Q A.TXT", "P", {"A.TXT"}, {"/Q"}, "/Q"},
      {" /S A.TXT", "P", {"A.TXT"}, {"/S"}, "/S"},
      {" /Z", "", {}, {"/Z"}, "/Z"},
      {" /Z:3 X", "", {"X"}, {"/Z:3"}, "/Z:3"},
      {" /ON /O:-D /A:HS /A-D", "PWBSLA:O:", {}, {"/ON", "/O:-D", "/A:HS", "/A-D"}, ""},
      {" /-W /OGN", "PWBSLA:O:", {}, {"/-W", "/OGN"}, ""},
      {" /tmp", "PWBSLA:O:", {"/tmp"}, {}, ""},
      {" \"/B\"", "B", {"/B"}, {}, ""},
  };
  for (const Case& c : cases) {
    Arguments args;
    std::string bad;
    EXPECT_EQ(splitArguments(c.tail, c.takes, args, bad), std::string(c.bad).empty()) << c.tail;
    EXPECT_EQ(bad, c.bad) << c.tail;
    EXPECT_EQ(args.words, c.words) << c.tail;
    V typed;
    for (const Switch& s : args.switches) typed.push_back(s.as_typed);
    EXPECT_EQ(typed, c.switches) << c.tail;
  }
  Arguments args;
  std::string bad;
  ASSERT_TRUE(splitArguments(" /O:-d /-w", "WO:", args, bad));
  ASSERT_NE(args.find('O'), nullptr);
  EXPECT_EQ(args.find('O')->value, "-D");
  ASSERT_NE(args.find('W'), nullptr);
  EXPECT_TRUE(args.find('W')->off);
  EXPECT_EQ(args.find('P'), nullptr);
}

}  // namespace
}  // namespace cmd
