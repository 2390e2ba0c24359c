// Host names DOS never had, as a user meets them in the built tallyforge at an 80x25 terminal:
// View Directory shows their DOS names, Change Directory takes a DOS name or the host name typed
// in full and shows where in DOS names, and COMMAND.COM and a utility started from the shell
// show the very same names, on this run and the next. Nothing on the host is renamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "doslib/cp437.h"
#include "harness.h"
#include "tests/support/dos_drive.h"
#include "tests/support/host_names.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;
using tf::support::awkwardHostNames;
using tf::support::HostName;

constexpr const char* kViewQuestion = "Enter the Directory to VIEW or ENTER for current";
constexpr const char* kChangeQuestion = "Which Directory whould you like to change to";
constexpr const char* kCommandQuestion = "Enter one (1) legal DOS command and press ENTER";
constexpr const char* kPressAnyKey = "Press any key to continue";

std::set<std::string> hostNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A DOS name as the listing's 18-column cell shows it, in the terminal's UTF-8.
std::string cell(const std::string& dos_name, bool folder) {
  const size_t dot = dos_name == "." || dos_name == ".." ? std::string::npos : dos_name.find('.');
  std::string base = dos_name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
  base.resize(8, ' ');
  ext.resize(3, ' ');
  std::string text =
      base + (dot == std::string::npos ? " " : ".") + ext + (folder ? "<DIR> " : "      ");
  return dos::cp437ToUtf8(text);
}

class DosNamesE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const HostName& n : awkwardHostNames()) {
      drive_.write("F/" + n.host, "x");
      drive_.makeFolder("D/" + n.host);
    }
    files_ = hostNames(drive_ / "F");
    folders_ = hostNames(drive_ / "D");
  }
  Session start() {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = drive_.driveMap() + ";Z=" + tf::support::dosProgramsFolder();
    options.cwd = drive_.path();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(waitForMainMenu(s)) << s.screen().dump();
    return s;
  }
  // Item `item` of Commands I from the Main Menu, and the answer to its question.
  static void ask(Session& s, int item, const char* question, const std::string& answer) {
    for (int i = 1; i < item; ++i) s.send(keys::kDown);
    s.send(keys::kEnter);
    ASSERT_TRUE(s.waitForText(question)) << s.screen().dump();
    s.send(answer + keys::kEnter);
  }
  static void backToMenu(Session& s) {
    ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
    s.send(" ");
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();
  }
  static bool shows(const Session& s, const std::string& text) {
    return s.screen().dump().find(text) != std::string::npos;
  }
  // View Directory of C:\F: the rows of cells, as shown.
  static std::vector<std::string> viewDirectory(Session& s) {
    ask(s, 1, kViewQuestion, "C:\\F");
    EXPECT_TRUE(s.waitForText(" Bytes free")) << s.screen().dump();
    std::vector<std::string> rows;
    for (int row = 2; row <= 4; ++row) rows.push_back(s.screen().rowText(row));
    backToMenu(s);
    return rows;
  }
  static void end(Session& s) {
    s.send(keys::kEsc);
    ASSERT_TRUE(s.waitForExit().has_value());
  }

  tf::support::DosDrive drive_{"tf-names-e2e"};
  std::set<std::string> files_, folders_;
};

TEST_F(DosNamesE2eTest, ViewAndChangeDirectoryShowDosNames) {
  Session s = start();
  // "." and "..", then every name that is not hidden in the order of the DOS names, four cells
  // a row.
  std::vector<std::string> names;
  for (const HostName& n : awkwardHostNames()) {
    if (!n.hidden) names.push_back(n.dos);
  }
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), {".", ".."});
  std::vector<std::string> expected(3);
  for (size_t i = 0; i < names.size(); ++i) expected[i / 4] += cell(names[i], i < 2);
  const std::vector<std::string> rows = viewDirectory(s);
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(rows[r].substr(0, expected[r].size()), expected[r]) << "row " << r + 2;
  }
  // Change Directory by each DOS name, and by a host name typed in full.
  for (const HostName& n : awkwardHostNames()) {
    SCOPED_TRACE(n.host);
    ask(s, 2, kChangeQuestion, dos::cp437ToUtf8("C:\\D\\" + n.dos));
    EXPECT_TRUE(s.waitForText("Logged Drive and Sub Directory is ==> " +
                              dos::cp437ToUtf8("C:\\D\\" + n.dos)))
        << s.screen().dump();
    ASSERT_TRUE(waitForMainMenu(s));
  }
  for (const std::string& typed : {"Meeting notes 2026.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"}) {
    const auto n = std::find_if(awkwardHostNames().begin(), awkwardHostNames().end(),
                                [&](const HostName& h) { return h.host == typed; });
    ASSERT_NE(n, awkwardHostNames().end());
    ask(s, 2, kChangeQuestion, std::string("C:\\D\\") + typed);
    EXPECT_TRUE(s.waitForText("Logged Drive and Sub Directory is ==> C:\\D\\" + n->dos))
        << typed << "\n"
        << s.screen().dump();
    ASSERT_TRUE(waitForMainMenu(s));
  }
  end(s);
  EXPECT_EQ(hostNames(drive_ / "F"), files_);
  EXPECT_EQ(hostNames(drive_ / "D"), folders_);
}

// The shell, the COMMAND.COM it starts and a utility COMMAND.COM starts give every name the same
// DOS name, and so does the next run.
TEST_F(DosNamesE2eTest, TheSameNamesInEveryProgramAndOnEveryRun) {
  Session s = start();
  const std::vector<std::string> first = viewDirectory(s);
  ask(s, 8, kCommandQuestion, "DIR /B C:\\F");
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  for (const HostName& n : awkwardHostNames()) {
    if (n.hidden) continue;
    EXPECT_TRUE(shows(s, dos::cp437ToUtf8(n.dos))) << n.host << "\n" << s.screen().dump();
  }
  backToMenu(s);
  ask(s, 8, kCommandQuestion, "SEARCH C:\\F\\*.*");
  ASSERT_TRUE(s.waitForText(kPressAnyKey)) << s.screen().dump();
  for (const HostName& n : awkwardHostNames()) {
    if (n.hidden) continue;
    EXPECT_TRUE(shows(s, dos::cp437ToUtf8("C:\\F\\" + n.dos))) << n.host << "\n"
                                                               << s.screen().dump();
  }
  backToMenu(s);
  end(s);

  Session again = start();
  EXPECT_EQ(viewDirectory(again), first);
  end(again);
  EXPECT_EQ(hostNames(drive_ / "F"), files_);
}

}  // namespace
}  // namespace tf::e2e
