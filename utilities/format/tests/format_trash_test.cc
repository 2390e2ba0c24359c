// Where FORMAT's trash is, and what of it FORMAT never touches: the home from the password
// database when HOME is unset, never a relative HOME nor a new folder in the host's root, never
// the trash's own folders, a trash reached through a link, and records a killed FORMAT left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "format_fixture.h"
#include "trash.h"

namespace {

using format::testing::formatCom;
using format::testing::FormatTest;
using tf::support::exists;
using tf::support::readFile;
using tf::support::writeFile;

// Runs `body` in a child in a private mount namespace where the host's root is read-only and
// `fake_home` is mounted over the password database's home: whatever the code under test
// reaches for, nothing of the machine changes. `io` stays writable. The body's exit status, or
// -1 where the kernel refuses such a namespace.
int inSandbox(const std::string& fake_home, const std::string& real_home, const std::string& io,
              const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(fake_home.c_str(), real_home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(io.c_str(), io.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      _exit(200);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return -1;
  return WEXITSTATUS(status);
}

std::string passwordHome() {
  const struct passwd* entry = getpwuid(getuid());
  struct stat st;
  if (!entry || !entry->pw_dir || stat(entry->pw_dir, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  const std::string home = entry->pw_dir;
  return home == "/" ? "" : home;
}

// FORMAT A: run in the sandbox with only `env` (no HOME unless it says), A: mapped to
// FLOPPY in the stand-in home; `output` gets what it wrote. Its exit status, or -1.
int formatInSandbox(const std::string& fake_home, const std::string& real_home,
                    const std::map<std::string, std::string>& env, std::string& output) {
  tf::support::TempFolder io("format-io");
  writeFile(io / "in", "\nN\n");
  const std::string out_path = io / "out";
  const int status = inSandbox(fake_home, real_home, io.path(), [&] {
    const int in = open((io / "in").c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) return 201;
    if (chdir(real_home.c_str()) != 0) return 201;
    std::vector<std::string> words = {"PATH=/usr/bin:/bin", "TZ=UTC",
                                      "TALLYFORGE_DRIVES=A=" + real_home + "/FLOPPY"};
    for (const auto& [name, value] : env) words.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& word : words) envp.push_back(word.data());
    envp.push_back(nullptr);
    const std::string program = formatCom();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("A:"), nullptr};
    execve(program.c_str(), argv, envp.data());
    return 127;
  });
  output = readFile(out_path);
  return status;
}

// Each case with a stand-in home of its own; the trash is only ever the home's.
TEST(FormatHomeTest, TheHomeFolderWhenHomeIsUnsetAndNeverARelativeOne) {
  const std::string real_home = passwordHome();
  if (real_home.empty())
    GTEST_SKIP() << "the password database names no home folder to stand in for";
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string line;  // the line after ENTER
    bool moved;
  };
  const std::string trashed = "\r\n\r  0 percent of disk formatted";
  const Case cases[] = {
      {"HOME unset: the password database's home", {}, trashed, true},
      {"HOME empty, as unset", {{"HOME", ""}}, trashed, true},
      {"a relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "data"}}, trashed, true},
      {"HOME relative: refused",
       {{"HOME", "rel/home"}},
       "Format terminated: HOME (rel/home) is not an absolute folder, so there is no trash to "
       "keep the old contents in\r\n",
       false},
  };
  for (const Case& c : cases) {
    tf::support::TempFolder fake_home("format-fakehome");
    writeFile(fake_home / "FLOPPY/REPORT.TXT", "keep me");
    std::string output;
    const int status = formatInSandbox(fake_home.path(), real_home, c.env, output);
    if (status < 0) GTEST_SKIP() << "the kernel refuses a private mount namespace here";
    const std::string ready = "Insert new diskette for drive A:\r\nand press ENTER when ready...";
    EXPECT_EQ(output.substr(0, ready.size() + c.line.size()), ready + c.line) << c.what;
    const std::string trash = fake_home / ".local/share/Trash";
    if (c.moved) {
      EXPECT_EQ(status, 0) << c.what << ": " << output;
      EXPECT_NE(output.find("The old contents are in the trash, " + real_home +
                            "/.local/share/Trash\r\n"),
                std::string::npos)
          << c.what << ": " << output;
      EXPECT_EQ(readFile(trash + "/files/REPORT.TXT"), "keep me") << c.what;
      EXPECT_FALSE(exists(fake_home / "FLOPPY/REPORT.TXT")) << c.what;
    } else {
      EXPECT_EQ(status, 4) << c.what << ": " << output;
      EXPECT_EQ(readFile(fake_home / "FLOPPY/REPORT.TXT"), "keep me") << c.what;
      EXPECT_FALSE(exists(fake_home / ".local")) << c.what;
    }
  }
}

// A data folder that would be a new folder in the host's root is refused, not made.
TEST(FormatHomeTest, NoNewFolderInTheHostsRoot) {
  const std::string real_home = passwordHome();
  if (real_home.empty())
    GTEST_SKIP() << "the password database names no home folder to stand in for";
  tf::support::TempFolder fake_home("format-fakehome"), io("format-io");
  const std::string why_path = io / "why";
  const int status = inSandbox(fake_home.path(), real_home, io.path(), [&] {
    format::Trash trash;
    std::string why;
    const int err =
        format::trashFor("/", {"/tallyforge-no-such-folder", std::nullopt, ""}, trash, why);
    writeFile(why_path, why);
    return err == 0 ? 1 : 0;
  });
  if (status < 0) GTEST_SKIP() << "the kernel refuses a private mount namespace here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(
      readFile(why_path),
      "the trash would need a new folder /tallyforge-no-such-folder in the host's root folder");
}

// The trash folder and its files/ and info/ hold the way back for what is in the trash: a drive
// there, reached as it is or through a link, is never emptied.
TEST_F(FormatTest, TheTrashsOwnFoldersAreNeverEmptied) {
  const std::string trash = home / "data/Trash";
  writeFile(trash + "/files/OLD.TXT", "trashed before");
  writeFile(trash + "/info/OLD.TXT.trashinfo",
            "[Trash Info]\nPath=/old/OLD.TXT\nDeletionDate=2030-01-15T10:00:00\n");
  ASSERT_EQ(symlink((trash + "/files").c_str(), (home / "LINK").c_str()), 0);
  for (const std::string& drive :
       {trash, trash + "/files", trash + "/info", home / "LINK", trash + "/files/"}) {
    const auto result = format("A=" + drive, {"A:"}, "\nN\n");
    EXPECT_EQ(result.status, 4) << drive << ": " << result.output;
    EXPECT_NE(result.output.find("Format terminated: the drive's folder is in your trash, " +
                                 trash + "\r\n"),
              std::string::npos)
        << drive << ": " << result.output;
  }
  EXPECT_EQ(readFile(trash + "/files/OLD.TXT"), "trashed before");
  EXPECT_TRUE(exists(trash + "/info/OLD.TXT.trashinfo"));
  for (const char* name : {"files/OLD.TXT.2", "info/OLD.TXT.2.trashinfo", "files/files"}) {
    EXPECT_FALSE(exists(trash + "/" + name)) << name;
  }
}

// XDG_DATA_HOME through a link into the drive: the folder that really holds the trash stays,
// everything else (the link too) goes into the trash.
TEST_F(FormatTest, ATrashReachedThroughALinkIsFoundByItsRealPath) {
  writeFile(floppy / "REPORT.TXT", "keep me");
  writeFile(floppy / "REAL/notes.txt", "beside the trash");
  ASSERT_EQ(symlink("REAL", (floppy / "LINK").c_str()), 0);
  const auto result =
      format("A=" + floppy.path(), {"A:"}, "\nN\n", {{"XDG_DATA_HOME", floppy / "LINK/data"}});
  EXPECT_EQ(result.status, 0) << result.output;
  const std::string trash = floppy / "REAL/data/Trash";
  EXPECT_NE(result.output.find("Format complete\r\nThe old contents are in the trash, " + trash),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readFile(trash + "/files/REPORT.TXT"), "keep me");
  char target[16] = {};
  EXPECT_EQ(readlink((trash + "/files/LINK").c_str(), target, sizeof target - 1), 4);
  EXPECT_STREQ(target, "REAL");
  EXPECT_EQ(readFile(floppy / "REAL/notes.txt"), "beside the trash");
  EXPECT_FALSE(exists(floppy / "REPORT.TXT"));
  EXPECT_FALSE(exists(floppy / "LINK"));
}

// A record left by a FORMAT killed before its entry moved: removed, said so, and the entry then
// takes its own name in the trash.
TEST_F(FormatTest, ARecordWithoutItsFileIsRemovedByTheNextFormat) {
  writeFile(floppy / "REPORT.TXT", "keep me");
  const std::string trash = home / "data/Trash";
  writeFile(trash + "/info/REPORT.TXT.trashinfo",
            "[Trash Info]\nPath=" + floppy / "REPORT.TXT" + "\nDeletionDate=2030-01-15T10:00:00\n");
  const auto result = format("A=" + floppy.path(), {"A:"}, "\nN\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("ready...Removed 1 trash record(s) an interrupted FORMAT had left "
                               "without their files\r\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readFile(trash + "/files/REPORT.TXT"), "keep me");
  EXPECT_FALSE(exists(trash + "/files/REPORT.TXT.2"));
  const std::string record = readFile(trash + "/info/REPORT.TXT.trashinfo");
  EXPECT_EQ(record.find("2030-01-15"), std::string::npos) << record;
}

}  // namespace
