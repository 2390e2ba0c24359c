// The directory listing and the directory commands on real host folders (C: mapped to a
// temporary folder): host names that DOS never had, and host failures that must end on the
// error screen, never in a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/directory_commands.h"
#include "core/directory_listing.h"
#include "doslib/dos_name.h"
#include "golden.h"
#include "platform/host_dos_services.h"
#include "test_shell.h"
#include "tests/support/temp_folder.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::StepEnd;
using testing::textAt;

class HostListingTest : public ::testing::Test {
 protected:
  HostListingTest() : root_(makeRoot()), system_(driveMap()), dos_(system_) {}
  ~HostListingTest() override {
    chdir("/");
    fs::permissions(root_ / "LOCKED", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  static fs::path makeRoot() {
    fs::path root = tf::support::makeTempFolder("tf-listing");
    fs::create_directories(root / "Names");
    for (const char* name : {"bell\a.txt", "esc\x1b[2J.txt", "caf\xc3\xa9.txt", "\xe2\x82\xac.txt",
                             "a-rather-long-name.markdown", ".hidden"}) {
      std::ofstream(root / "Names" / name) << "x";
    }
    fs::create_directories(root / "Names" / "Sub");
    fs::create_directories(root / "LOCKED");
    std::ofstream(root / "LOCKED" / "INSIDE.TXT") << "x";
    fs::permissions(root / "LOCKED", fs::perms::none);
    return root;
  }
  dos::DriveMap driveMap() const {
    dos::DriveMap map;
    map.map('C', root_.string());
    return map;
  }
  // Runs a command on the test console's screen and keyboard over the real folders.
  StepEnd run(void (*command)(Context&)) {
    return shell_.runStep([&](Context&) { command(ctx_); });
  }

  fs::path root_;
  dos::System system_;
  HostDosServices dos_;
  testing::TestShell shell_;
  Context ctx_{shell_.screen,
               shell_.keyboard,
               shell_.speaker,
               dos_,
               shell_.runner,
               shell_.machine,
               {},
               {},
               {}};
};

TEST_F(HostListingTest, HostNamesKeepTheGridAndNeverReachTheTerminalRaw) {
  shell_.screen.clear();
  showDirectoryListing(ctx_, "C:\\NAMES\\");
  const Screen& s = shell_.screen;
  EXPECT_EQ(textAt(s, 1, 1, 4), "C:\\ ");
  // "." and ".." first, then DOS names in their byte order: every name that DOS cannot hold
  // shows its alias, which no control byte reaches and which fits the grid.
  const auto cell = [](const std::string& dos_name) {
    const size_t dot = dos_name.rfind('.');
    std::string base = dos_name.substr(0, dot), ext = dos_name.substr(dot + 1);
    return base + std::string(8 - base.size(), ' ') + "." + ext + std::string(9 - ext.size(), ' ');
  };
  EXPECT_EQ(textAt(s, 2, 1, 72), ".           <DIR> ..          <DIR> " +
                                     cell(dos::aliasOf("a-rather-long-name.markdown")) +
                                     cell(dos::aliasOf("bell\a.txt")));
  EXPECT_EQ(textAt(s, 3, 1, 72), cell("CAF\x90.TXT") + cell(dos::aliasOf("esc\x1b[2J.txt")) +
                                     "SUB         <DIR> " + cell(dos::aliasOf("\xe2\x82\xac.txt")));
  EXPECT_NE(s.rowText(4).find(" Bytes free"), std::string::npos);
  EXPECT_EQ(s.rowText(5), std::string(80, ' '));  // ".hidden" is not listed
}

// On the real disk too: an empty sub-directory lists "." and "..", an empty root fails as a
// pattern that matches nothing does.
TEST_F(HostListingTest, AnEmptyFolderListsItsDotEntriesAnEmptyRootNothing) {
  fs::create_directories(root_ / "Names" / "Sub" / "Empty");
  shell_.screen.clear();
  showDirectoryListing(ctx_, "C:\\NAMES\\SUB\\EMPTY\\");
  EXPECT_EQ(textAt(shell_.screen, 2, 1, 37), ".           <DIR> ..          <DIR>  ");
  EXPECT_NE(shell_.screen.rowText(3).find(" Bytes free"), std::string::npos);

  tf::support::TempFolder empty_root("tf-empty-root");
  dos::DriveMap map = driveMap();
  map.map('A', empty_root.path());
  dos::System system(map);
  HostDosServices dos(system);
  shell_.screen.clear();
  StepEnd end = shell_.runStep([&](Context&) {
    Context on_a{shell_.screen,
                 shell_.keyboard,
                 shell_.speaker,
                 dos,
                 shell_.runner,
                 shell_.machine,
                 {},
                 {},
                 {}};
    showDirectoryListing(on_a, "A:\\");
  });
  EXPECT_EQ(end, StepEnd::kTrapped);
  EXPECT_EQ(shell_.trapped_error, dos::kNoMoreFiles);
  EXPECT_TRUE(testing::isBlank(shell_.screen));
}

TEST_F(HostListingTest, HostFailuresAreTrappedBeforeAnythingIsShown) {
  struct Case {
    std::string pattern;
    bool needs_permissions;  // root reads any folder
  } cases[] = {
      {"C:\\LOCKED\\", true},                               // cannot be read
      {"C:\\" + std::string(5000, 'X') + "\\", false},      // longer than the host allows
      {"C:\\" + std::string(300, 'X') + "\\", false},       // a name too long for the host
      {"Q:\\", false},                                      // an unmapped drive
      {"C:\\NAMES\\A-RATHER-LONG-NAME.MARKDOWN\\", false},  // a file, not a folder
  };
  for (const Case& c : cases) {
    if (c.needs_permissions && geteuid() == 0) continue;
    shell_.screen.clear();
    StepEnd end = shell_.runStep([&](Context&) { showDirectoryListing(ctx_, c.pattern); });
    EXPECT_EQ(end, StepEnd::kTrapped) << c.pattern.substr(0, 30);
    EXPECT_NE(shell_.trapped_error, 0) << c.pattern.substr(0, 30);
    EXPECT_TRUE(testing::isBlank(shell_.screen)) << c.pattern.substr(0, 30);
  }
}

TEST_F(HostListingTest, CreateAndDeleteWorkOnRealFoldersWhateverTheCase) {
  shell_.keyboard.answer("c:\\names").answer("New").press("x");
  EXPECT_EQ(run(createSubDirectory), StepEnd::kMainMenu);
  EXPECT_TRUE(fs::is_directory(root_ / "Names" / "NEW"));  // upper case, as DOS makes names

  shell_.keyboard.answer("C:\\NAMES").answer("NEW").answer("y").press("x");
  EXPECT_EQ(run(deleteSubDirectory), StepEnd::kMainMenu);
  EXPECT_FALSE(fs::exists(root_ / "Names" / "NEW"));

  // A folder that still holds files is refused and left whole (DOS error 5).
  shell_.keyboard.answer("C:").answer("NAMES").answer("y").press("x");
  EXPECT_EQ(run(deleteSubDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(textAt(shell_.screen, 12, 4, 20), "    An error has occ");
  EXPECT_TRUE(fs::exists(root_ / "Names" / "caf\xc3\xa9.txt"));

  // The root of a drive is never removed, even when empty.
  fs::create_directories(root_ / "Names" / "Empty");
  shell_.keyboard.answer("C:\\NAMES\\EMPTY").answer("..\\..").answer("y").press("x");
  EXPECT_EQ(run(deleteSubDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(textAt(shell_.screen, 12, 4, 20), "    An error has occ");
  EXPECT_TRUE(fs::is_directory(root_));
}

TEST_F(HostListingTest, ChangeDirectoryIsSeenByTheCurrentPath) {
  shell_.keyboard.answer("names\\sub");
  EXPECT_EQ(run(changeDirectory), StepEnd::kMainMenu);
  EXPECT_EQ(system_.currentPath(), "C:\\NAMES\\SUB");  // in DOS names
  EXPECT_EQ(fs::current_path(), root_ / "Names" / "Sub");
}

}  // namespace
}  // namespace tf
