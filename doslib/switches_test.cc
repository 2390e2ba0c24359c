#include "doslib/switches.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

// Words and switches as text, for one table: "C: | F V" (words | switches as typed), or
// "bad /Q".
std::string split(const std::vector<std::string>& args, const SwitchRules& rules) {
  SwitchedArguments out;
  std::string bad;
  if (!splitSwitches(args, rules, out, bad)) return "bad " + bad;
  std::string text;
  for (const std::string& w : out.words) text += (text.empty() ? "" : " ") + w;
  text += text.empty() ? "|" : " |";
  for (const Switch& s : out.switches)
    text += " " + s.as_typed + (s.value.empty() ? "" : "=" + s.value);
  return text;
}

TEST(Switches, OneRuleForEveryUtility) {
  SwitchRules chkdsk{"FV"};
  SwitchRules move{"Y?"};
  SwitchRules format{"V:"};
  format.any_letter = true;
  SwitchRules find{"VCNI"};
  find.grouped = true;
  find.words_end_switches = true;
  SwitchRules sort{"R+:"};
  struct Row {
    const char* what;
    std::vector<std::string> args;
    const SwitchRules& rules;
    const char* split;
  };
  const Row rows[] = {
      {"a drive and a switch", {"C:", "/F"}, chkdsk, "C: | /F"},
      {"glued to the drive, either case", {"c:/f/v"}, chkdsk, "c: | /F /V"},
      {"one letter not taken", {"c:/X"}, chkdsk, "bad /X"},
      {"kept as typed", {"/x"}, move, "bad /x"},
      {"cancelled", {"/-Y", "A.TXT", "D:\\"}, move, "A.TXT D:\\ | /-Y"},
      {"a path that starts like a switch", {"/DEEP/*.DAT", "/TMP"}, move, "/DEEP/*.DAT /TMP |"},
      {"a path with '/' after a drive", {"C:/WORK"}, chkdsk, "C:/WORK |"},
      {"a value", {"A:", "/V:Work", "/Q"}, format, "A: | /V:WORK=WORK /Q"},
      {"a group", {"/VC", "/n", "\"x\"", "/I"}, find, "\"x\" /I | /V /C /N"},
      {"a group with a letter not taken", {"/VX", "\"x\""}, find, "bad /VX"},
      {"a number as value", {"/+3", "/R"}, sort, "| /+3=3 /R"},
      {"help", {"/?"}, move, "| /?"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(split(row.args, row.rules), row.split) << row.what;
  }
}

TEST(Switches, TheLastOfALetterCounts) {
  SwitchedArguments out;
  std::string bad;
  ASSERT_TRUE(splitSwitches({"/Y", "A", "/-Y"}, SwitchRules{"Y"}, out, bad));
  EXPECT_FALSE(out.has('Y'));
  EXPECT_EQ(out.word_positions, std::vector<size_t>{1});
  ASSERT_TRUE(splitSwitches({"/-Y", "/Y"}, SwitchRules{"Y"}, out, bad));
  EXPECT_TRUE(out.has('Y'));
  EXPECT_FALSE(out.has('N'));
}

}  // namespace
}  // namespace dos
