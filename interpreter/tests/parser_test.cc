#include "parser.h"

#include <gtest/gtest.h>

namespace cmd {
namespace {

struct WordCase {
  const char* line;
  const char* word;
  const char* tail;
};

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
    ParseError error;
    ParsedCommand p = parseCommand(c.line, error);
    EXPECT_EQ(error, ParseError::kNone) << c.line;
    EXPECT_EQ(p.word, c.word) << c.line;
    EXPECT_EQ(p.tail, c.tail) << c.line;
  }
}

TEST(ParserTest, InternalNamesAlsoEndAtDotAndBackslash) {
  const WordCase cases[] = {
      {"CD..", "CD", ".."},   {"CD\\", "CD", "\\"},
      {"ECHO.", "ECHO", "."}, {"CD\\DOS\\BIN", "CD", "\\DOS\\BIN"},
      {"DIR", "DIR", ""},     {"PKZIP.EXE", "PKZIP", ".EXE"}, {"CD/tmp", "CD", "/tmp"},
  };
  for (const WordCase& c : cases) {
    std::string rest;
    EXPECT_EQ(internalName(c.line, rest), c.word) << c.line;
    EXPECT_EQ(rest, c.tail) << c.line;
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
  };
  for (const Case& c : cases) {
    ParseError error;
    ParsedCommand p = parseCommand(c.line, error);
    EXPECT_EQ(error, ParseError::kNone) << c.line;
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
  };
  for (const Case& c : cases) {
    ParseError error;
    parseCommand(c.line, error);
    EXPECT_EQ(error, c.error) << c.line;
  }
  ParseError error;
  splitPipeline("DIR | | MORE", error);
  EXPECT_EQ(error, ParseError::kEmptyPipeSegment);
  splitPipeline("ECHO \"a|b", error);
  EXPECT_EQ(error, ParseError::kUnbalancedQuotes);
}

TEST(ParserTest, PipesSplitOutsideQuotes) {
  ParseError error;
  EXPECT_EQ(splitPipeline("DIR | SORT|MORE", error),
            (std::vector<std::string>{"DIR ", " SORT", "MORE"}));
  EXPECT_EQ(splitPipeline("ECHO \"a|b\"", error), (std::vector<std::string>{"ECHO \"a|b\""}));
  EXPECT_TRUE(splitPipeline("   ", error).empty());
}

TEST(ParserTest, ArgumentsOfBuiltinsAndPrograms) {
  using V = std::vector<std::string>;
  EXPECT_EQ(builtinArguments(" /b A.PGM + X.ARC X.EXE"), (V{"/b", "A.PGM", "+", "X.ARC", "X.EXE"}));
  EXPECT_EQ(builtinArguments("A+B C"), (V{"A", "+", "B", "C"}));
  EXPECT_EQ(builtinArguments("A.TXT/B,C;D=E"), (V{"A.TXT", "/B", "C", "D", "E"}));
  EXPECT_EQ(builtinArguments("\"my file.txt\" /tmp/x C:/WORK"),
            (V{"my file.txt", "/tmp/x", "C:/WORK"}));
  EXPECT_EQ(builtinArguments("/W/P"), (V{"/W", "/P"}));
  EXPECT_EQ(programArguments(" -l  \"a b\" c,d"), (V{"-l", "a b", "c,d"}));
  EXPECT_EQ(programArguments("\"\""), (V{""}));
  EXPECT_EQ(batchArguments(" \"a b\",c;d"), (V{"\"a b\"", "c", "d"}));
}

}  // namespace
}  // namespace cmd
