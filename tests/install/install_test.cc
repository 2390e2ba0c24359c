// The installed program: `cmake --install` into a temporary DESTDIR, then the shell and the DOS
// programs run from there, without the build tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace tf::install {
namespace {

using tf::support::ProcessOptions;
using tf::support::ProcessResult;
using tf::support::runProcess;

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    destdir_ = new tf::support::TempFolder("tf-install");
    ProcessOptions options;
    options.env["DESTDIR"] = destdir_->path();
    ProcessResult installed = runProcess(
        {TF_CMAKE_COMMAND, "--install", TF_INSTALLED_BUILD_DIR, "--prefix", "/usr"}, options);
    install_output_ = new std::string(installed.output);
    install_status_ = installed.status;
  }
  static void TearDownTestSuite() {
    delete destdir_;
    delete install_output_;
  }
  void SetUp() override { ASSERT_EQ(install_status_, 0) << *install_output_; }

  static std::string installed(const std::string& relative) { return *destdir_ / relative; }

  static tf::support::TempFolder* destdir_;
  static std::string* install_output_;
  static int install_status_;
};

tf::support::TempFolder* InstalledTree::destdir_ = nullptr;
std::string* InstalledTree::install_output_ = nullptr;
int InstalledTree::install_status_ = -1;

TEST_F(InstalledTree, HoldsTheShellTheDosProgramsAndTheManualPages) {
  const char* files[] = {
      "usr/bin/tallyforge",
      "usr/lib/tallyforge/dos/COMMAND.COM",
      "usr/lib/tallyforge/dos/PKZIP.EXE",
      "usr/lib/tallyforge/dos/PKUNZIP.EXE",
      "usr/lib/tallyforge/dos/ZIP2EXE.EXE",
      "usr/lib/tallyforge/dos/ZIPSFX.BIN",
      "usr/lib/tallyforge/dos/PKPAK.EXE",
      "usr/lib/tallyforge/dos/PKUNPAK.EXE",
      "usr/lib/tallyforge/dos/PKSFX.PGM",
      "usr/lib/tallyforge/dos/LHARC.EXE",
      "usr/lib/tallyforge/dos/LHSFX.BIN",
      "usr/lib/tallyforge/dos/FORMAT.COM",
      "usr/lib/tallyforge/dos/CHKDSK.COM",
      "usr/lib/tallyforge/dos/MOVE.EXE",
      "usr/lib/tallyforge/dos/SEARCH.COM",
      "usr/lib/tallyforge/dos/MORE.COM",
      "usr/lib/tallyforge/dos/FIND.EXE",
      "usr/lib/tallyforge/dos/SORT.EXE",
      "usr/share/man/man1/tallyforge.1.gz",
      "usr/share/man/man7/tallyforge-dos.7.gz",
      "usr/share/doc/tallyforge/copyright",
      "usr/share/doc/tallyforge/changelog.gz",
  };
  for (const char* file : files) {
    struct stat st {};
    EXPECT_EQ(::stat(installed(file).c_str(), &st), 0) << file;
  }
}

TEST_F(InstalledTree, TheOptionsAnswerWithoutATerminal) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string output_starts;
    std::string errors_start;
  };
  const Case cases[] = {
      {{"--version"}, 0, std::string("tallyforge ") + TF_VERSION + "\n", ""},
      {{"--help"}, 0, "Usage: tallyforge [--help | --version]\n", ""},
      {{"--colour"}, 2, "", "tallyforge: unknown option '--colour'\nUsage: tallyforge"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {installed("usr/bin/tallyforge")};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ProcessOptions options;
    options.clean_env = true;
    options.separate_stderr = true;
    ProcessResult result = runProcess(argv, options);  // stdin and stdout are pipes
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments[0];
    EXPECT_EQ(result.output.rfind(c.output_starts, 0), 0u) << c.arguments[0] << "\n"
                                                           << result.output;
    EXPECT_EQ(result.errors.rfind(c.errors_start, 0), 0u) << c.arguments[0] << "\n"
                                                          << result.errors;
  }
}

TEST_F(InstalledTree, TheInstalledCommandInterpreterFindsTheInstalledPrograms) {
  tf::support::TempFolder drive("tf-install-drive");
  drive.write("NOTES.TXT", "written on the installed tree\r\n");
  ProcessOptions options;
  options.clean_env = true;
  options.cwd = drive.path();
  options.env["TALLYFORGE_DRIVES"] = "C=" + drive.path();
  std::string command = installed("usr/lib/tallyforge/dos/COMMAND.COM");

  ProcessResult packed = runProcess({command, "/C", "PKZIP C:\\NOTES.ZIP C:\\NOTES.TXT"}, options);
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  ProcessResult listed = runProcess({"unzip", "-Z1", drive / "NOTES.ZIP"});
  EXPECT_EQ(listed.output, "NOTES.TXT\n");

  // Z: is the installed folder of DOS programs, found beside the interpreter.
  ProcessResult dir = runProcess({command, "/C", "DIR Z:\\ZIP2EXE.EXE"}, options);
  EXPECT_NE(dir.output.find("ZIP2EXE  EXE"), std::string::npos) << dir.output;
}

TEST_F(InstalledTree, TheInstalledShellStartsOnTheDrivesOfTheConfigFile) {
  tf::e2e::TemporaryDrive home("tf-install-home");
  tf::support::writeFile(home.path() / "data/README.TXT", "data\r\n");
  tf::support::writeFile(home.path() / "config/tallyforge/tallyforge.conf",
                         "# drives for the test\nC = ~/c\nD = ~/data\nsound = off\n");
  tf::support::writeFile(home.path() / "c/KEEP", "");
  tf::e2e::StartOptions options;
  options.env["HOME"] = home.path().string();
  options.env["XDG_CONFIG_HOME"] = (home.path() / "config").string();
  options.cwd = (home.path() / "data").string();
  tf::e2e::Session s = tf::e2e::Session::start(installed("usr/bin/tallyforge"), options);
  ASSERT_TRUE(tf::e2e::waitForMainMenu(s)) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("Logged Drive and Sub Directory is ==> D:\\")) << s.screen().dump();
  s.send(tf::e2e::keys::kEsc);
  std::optional<tf::e2e::Exit> end = s.waitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
}

TEST_F(InstalledTree, ABadConfigFileStopsTheShellBeforeItDraws) {
  tf::e2e::TemporaryDrive home("tf-install-home");
  std::string config = (home.path() / "tallyforge/tallyforge.conf").string();
  tf::support::writeFile(config, "C = /tmp\nD = relative/folder\n");
  ProcessOptions options;
  options.clean_env = true;
  options.separate_stderr = true;
  options.env["XDG_CONFIG_HOME"] = home.path().string();
  ProcessResult result = runProcess({installed("usr/bin/tallyforge")}, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors.rfind("tallyforge: " + config +
                                    ":2: drive D: the folder must be an absolute path or start "
                                    "with ~/: 'relative/folder'\n",
                                0),
            0u)
      << result.errors;
}

}  // namespace
}  // namespace tf::install
