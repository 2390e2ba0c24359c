#include "archive/select_method.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/profiles.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;

TEST(SelectCompressionMethod, AsksWithTheChoicesUnderTheAnswerRow) {
  TestShell shell;
  shell.keyboard.answer("");
  EXPECT_EQ(shell.runStep(selectCompressionMethod), StepEnd::kMainMenu);
  const Screen& screen = shell.keyboard.screenAtWait(0);
  EXPECT_EQ(textAt(screen, 18, 12, 56), "Choose which method you wish to Compress/Decompress with");
  EXPECT_EQ(textAt(screen, 20, 30, 19), "ZIP  -  ARC  -  LZH");
  EXPECT_EQ(textAt(screen, 19, 12, 4), "==> ");
  EXPECT_EQ(screen.row(), 19);
  EXPECT_EQ(screen.col(), 16);
}

struct MethodCase {
  const char* answer;
  const char* method;  // the profile afterwards: "ZIP", "ARC", "LZH", or "start" (unchanged)
  bool method_screen;
};

TEST(SelectCompressionMethod, Answers) {
  const MethodCase cases[] = {
      {"zip", "ZIP", true},     {"Zip", "ZIP", true}, {"ZIP", "ZIP", true},
      {"lzh", "LZH", true},     {"arc", "ARC", true}, {"  Arc  ", "ARC", true},
      {"LHA", "start", true},   {"", "start", false}, {"   ", "start", false},
      {"\"zip\"", "ZIP", true},
  };
  for (const MethodCase& c : cases) {
    TestShell shell;
    shell.keyboard.answer(c.answer).press("x");
    EXPECT_EQ(shell.runStep(selectCompressionMethod), StepEnd::kMainMenu) << c.answer;
    ArchiverProfile expected =
        std::string_view(c.method) == "start" ? startUpProfile() : *profileForMethod(c.method);
    EXPECT_EQ(shell.ctx.profile, expected) << c.answer;
    EXPECT_EQ(shell.keyboard.keysLeft(), c.method_screen ? 0u : 1u) << c.answer;
  }
}

TEST(SelectCompressionMethod, ZipAfterStartUpChangesOnlyTheSelfExtractCommand) {
  TestShell shell;
  ArchiverProfile before = shell.ctx.profile;
  EXPECT_EQ(before.self_extract_command, "ZIP2EXE ");
  shell.keyboard.answer("zip").press("x");
  shell.runStep(selectCompressionMethod);
  before.self_extract_command = "Zip2EXE ";
  EXPECT_EQ(shell.ctx.profile, before);
}

TEST(SelectCompressionMethod, ArcTwiceIsArcOnce) {
  TestShell shell;
  shell.keyboard.answer("arc").press("x").answer("ARC").press("x");
  shell.runStep(selectCompressionMethod);
  ArchiverProfile once = shell.ctx.profile;
  shell.runStep(selectCompressionMethod);
  EXPECT_EQ(shell.ctx.profile, once);
  EXPECT_EQ(once.compress_command, "PKPAK -a ");
}

// The table of the methods' commands, read from the hand-written copy in shell/testing/tables:
// field name -> one value per column ("" for "no command").
using Table = std::map<std::string, std::vector<std::string>>;

std::vector<Table> readTables(const std::string& path) {
  std::ifstream in(path);
  std::vector<Table> tables(1);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      tables.emplace_back();
      continue;
    }
    if (line.rfind("| Field", 0) == 0 || line.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    for (size_t at = 2; at < line.size();) {
      size_t end = line.find(" |", at);
      std::string cell = line.substr(at, end - at);
      if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        cell = cell.substr(1, cell.size() - 2);
      } else if (cell.rfind("no command", 0) == 0) {
        cell.clear();
      }
      cells.push_back(cell);
      at = end + 3;
    }
    std::string field = cells.front();
    cells.erase(cells.begin());
    tables.back()[field] = cells;
  }
  return tables;
}

std::vector<std::pair<std::string, std::string>> fields(const ArchiverProfile& p) {
  return {{"compress command", p.compress_command},
          {"uncompress command", p.uncompress_command},
          {"list command", p.list_command},
          {"test command", p.test_command},
          {"uncompress program", p.uncompress_program},
          {"compress program", p.compress_program},
          {"method name", p.method_name},
          {"self-extract command", p.self_extract_command}};
}

// Every field of the three methods and of the start-up profile is the table's, blanks and case
// included, and no other answer chooses a method.
TEST(ArchiverProfiles, AreTheMethodTable) {
  const char* source = std::getenv("TF_SOURCE_DIR");
  std::vector<Table> tables = readTables(std::string(source ? source : ".") +
                                         "/shell/testing/tables/archiver_profiles.txt");
  ASSERT_EQ(tables.size(), 2u);
  ASSERT_EQ(tables[0].size(), 8u);
  ASSERT_EQ(tables[1].size(), 8u);
  const char* methods[] = {"ZIP", "ARC", "LZH"};
  for (size_t column = 0; column < 3; ++column) {
    std::optional<ArchiverProfile> profile = profileForMethod(methods[column]);
    ASSERT_TRUE(profile) << methods[column];
    for (const auto& [field, value] : fields(*profile)) {
      EXPECT_EQ(value, tables[0].at(field).at(column)) << methods[column] << " " << field;
    }
  }
  for (const auto& [field, value] : fields(startUpProfile())) {
    EXPECT_EQ(value, tables[1].at(field).at(0)) << "start-up " << field;
  }
  EXPECT_FALSE(profileForMethod("zip"));  // the caller upper-cases the answer first
  EXPECT_FALSE(profileForMethod("LHARC"));
}

TEST(MethodScreen, GoldenScreensOfTheThreeMethods) {
  for (const char* method : {"zip", "arc", "lzh"}) {
    TestShell shell;
    shell.keyboard.answer(method).press("x");
    shell.runStep(selectCompressionMethod);
    const Screen& shown = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
    EXPECT_TRUE(matchesGolden(shown, std::string("method_") + method));
  }
}

// The status line of the next Main Menu names the method chosen.
TEST(SelectCompressionMethod, StatusLineFollowsTheChoice) {
  TestShell shell;
  shell.keyboard.press("Right Right Enter").answer("lzh").press("x Esc");
  EXPECT_EQ(shell.run(), 0);
  const Screen& menu = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
  EXPECT_EQ(textAt(menu, 22, 1, 43), "Current Method to Compress files  ==> LHARC");
}

}  // namespace
}  // namespace tf
