// What a program reads from its parent: the words of a command tail, and the tail COMMAND.COM
// handed over, taken only when it is this program's own.
#include "doslib/program_environment.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(ProgramEnvironmentTest, TheWordsOfATailAndWhichWereQuoted) {
  struct Case {
    const char* tail;
    std::vector<std::string> words;
    std::vector<bool> quoted;
  };
  const Case cases[] = {
      {" /V \"two words\" A.TXT", {"/V", "two words", "A.TXT"}, {false, true, false}},
      {"\"\" x", {"", "x"}, {true, false}},
      {"a\"b c\"d", {"ab cd"}, {false}},
      {"\t\"x\"y  ", {"xy"}, {true}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<TailWord> words = commandTailWords(c.tail);
    ASSERT_EQ(words.size(), c.words.size()) << c.tail;
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].text, c.words[i]) << c.tail;
      EXPECT_EQ(words[i].quoted, c.quoted[i]) << c.tail;
    }
    EXPECT_EQ(splitCommandTail(c.tail), c.words) << c.tail;
  }
}

TEST(ProgramEnvironmentTest, AHandedTailCountsOnlyWhenItGivesTheArguments) {
  std::string ours = std::string(kCommandTailVariable) + "= \"alpha\" A.TXT";
  std::string other = std::string(kCommandTailVariable) + "=something else";
  char* with_ours[] = {ours.data(), nullptr};
  char* with_other[] = {other.data(), nullptr};
  char* without[] = {nullptr};
  const std::vector<std::string> args = {"alpha", "A.TXT"};
  auto words = handedTailWords(with_ours, args);
  ASSERT_TRUE(words.has_value());
  EXPECT_TRUE((*words)[0].quoted);
  EXPECT_FALSE((*words)[1].quoted);
  EXPECT_FALSE(handedTailWords(with_other, args).has_value()) << "another program's tail";
  EXPECT_FALSE(handedTailWords(without, args).has_value()) << "started from a host shell";
  EXPECT_FALSE(handedTailWords(with_ours, {"alpha"}).has_value());
}

// The plumbing between our programs is rebuilt for each child; the user's own settings pass on
// to every program, a Tallyforge started at the DOS prompt included.
TEST(ProgramEnvironmentTest, HandOverVariablesAndTheUsersOwn) {
  for (const char* name : {"TALLYFORGE_STATE", "TALLYFORGE_PATH", "TALLYFORGE_HOST_PATH"}) {
    EXPECT_TRUE(isHandOverVariable(name)) << name;
  }
  for (const char* name :
       {"TALLYFORGE_DRIVES", "TALLYFORGE_SOUND", "TALLYFORGE_MOUSE", "PATH", "TALLYFORGE"}) {
    EXPECT_FALSE(isHandOverVariable(name)) << name;
  }
}

}  // namespace
}  // namespace dos
