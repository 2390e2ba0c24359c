// MOVE with links: a link or a second name of a file never goes onto that file (the data would
// be gone), and a link that leads nowhere is still a file to move. One table, run with D: on
// the same file system as C: and on another.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "move_fixture.h"

namespace {

using namespace move::testing;

// One entry before or after: a file and its content, a link and its text, a second (hard)
// name of a file, or nothing. Paths start with the drive, "C/X.TXT"; "@C" and "@D" in a link's
// text stand for the drives' host folders.
struct Entry {
  enum Kind { kFile, kLink, kHardLink, kNone } kind;
  std::string path;
  std::string value;  // content, link text, or the path the hard link names
};

struct LinkCase {
  const char* what;
  std::vector<Entry> before;
  std::vector<std::string> args;
  std::string input;
  std::string output;
  int status;
  std::vector<Entry> after;
};

const std::string kRefused = " [File cannot be moved onto itself]\n        0 file(s) moved\n";
const std::string kMoved = " [ok]\n        1 file(s) moved\n";

const LinkCase kLinkCases[] = {
    {"a link onto the file it leads to, with /Y",
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "X.TXT"}},
     {"/Y", "C:\\LINK.TXT", "C:\\X.TXT"},
     "",
     "C:\\LINK.TXT => C:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "X.TXT"}}},
    {"the same after a yes that is never asked for",
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "X.TXT"}},
     {"C:\\LINK.TXT", "C:\\X.TXT"},
     "y\n",
     "C:\\LINK.TXT => C:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "X.TXT"}}},
    {"a link to a link to the file",
     {{Entry::kFile, "C/X.TXT", "precious"},
      {Entry::kLink, "C/LINK.TXT", "X.TXT"},
      {Entry::kLink, "C/LINK2.TXT", "LINK.TXT"}},
     {"/Y", "C:\\LINK2.TXT", "C:\\X.TXT"},
     "",
     "C:\\LINK2.TXT => C:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/LINK2.TXT", "LINK.TXT"}}},
    {"a link on C: onto its file on D:",
     {{Entry::kFile, "D/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "@D/X.TXT"}},
     {"/Y", "C:\\LINK.TXT", "D:\\X.TXT"},
     "",
     "C:\\LINK.TXT => D:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "D/X.TXT", "precious"}, {Entry::kLink, "C/LINK.TXT", "@D/X.TXT"}}},
    {"a link moved into the folder of its file, under the file's name",
     {{Entry::kFile, "D/X.TXT", "precious"}, {Entry::kLink, "C/X.TXT", "@D/X.TXT"}},
     {"C:\\X.TXT", "D:\\"},
     "y\n",
     "C:\\X.TXT => D:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "D/X.TXT", "precious"}, {Entry::kLink, "C/X.TXT", "@D/X.TXT"}}},
    {"a second name of the file, refused before any question",
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kHardLink, "C/HARD.TXT", "C/X.TXT"}},
     {"C:\\HARD.TXT", "C:\\X.TXT"},
     "y\n",
     "C:\\HARD.TXT => C:\\X.TXT" + kRefused,
     1,
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kFile, "C/HARD.TXT", "precious"}}},
    {"the file onto a link that leads to it replaces the link",
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "D/LINK.TXT", "@C/X.TXT"}},
     {"/Y", "C:\\X.TXT", "D:\\LINK.TXT"},
     "",
     "C:\\X.TXT => D:\\LINK.TXT" + kMoved,
     0,
     {{Entry::kNone, "C/X.TXT", ""}, {Entry::kFile, "D/LINK.TXT", "precious"}}},
    {"a link to a missing file",
     {{Entry::kLink, "C/GONE.TXT", "NOWHERE.TXT"}},
     {"C:\\GONE.TXT", "D:\\"},
     "",
     "C:\\GONE.TXT => D:\\GONE.TXT" + kMoved,
     0,
     {{Entry::kNone, "C/GONE.TXT", ""}, {Entry::kLink, "D/GONE.TXT", "NOWHERE.TXT"}}},
    {"a link round a loop",
     {{Entry::kLink, "C/LOOP.TXT", "LOOP.TXT"}},
     {"C:\\LOOP.TXT", "D:\\"},
     "",
     "C:\\LOOP.TXT => D:\\LOOP.TXT" + kMoved,
     0,
     {{Entry::kNone, "C/LOOP.TXT", ""}, {Entry::kLink, "D/LOOP.TXT", "LOOP.TXT"}}},
    {"a link through a file",
     {{Entry::kFile, "C/X.TXT", "precious"}, {Entry::kLink, "C/BAD.TXT", "X.TXT/inside"}},
     {"C:\\BAD.TXT", "D:\\"},
     "",
     "C:\\BAD.TXT => D:\\BAD.TXT" + kMoved,
     0,
     {{Entry::kNone, "C/BAD.TXT", ""}, {Entry::kLink, "D/BAD.TXT", "X.TXT/inside"}}},
};

std::string hostPath(const Drives& drives, const std::string& path) {
  return (path[0] == 'C' ? drives.c : drives.d) + path.substr(1);
}

std::string withDrives(const Drives& drives, std::string text) {
  for (const auto& [token, folder] : {std::pair{"@C", drives.c}, std::pair{"@D", drives.d}}) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token))
      text.replace(at, 2, folder);
  }
  return text;
}

void make(const Drives& drives, const Entry& entry) {
  const std::string path = hostPath(drives, entry.path);
  switch (entry.kind) {
    case Entry::kFile:
      writeFile(path, entry.value);
      break;
    case Entry::kLink:
      ASSERT_EQ(::symlink(withDrives(drives, entry.value).c_str(), path.c_str()), 0) << path;
      break;
    case Entry::kHardLink:
      ASSERT_EQ(::link(hostPath(drives, entry.value).c_str(), path.c_str()), 0) << path;
      break;
    case Entry::kNone:
      break;
  }
}

void expectEntry(const Drives& drives, const Entry& entry, const std::string& what) {
  const std::string path = hostPath(drives, entry.path);
  struct stat st {};
  const bool there = ::lstat(path.c_str(), &st) == 0;
  switch (entry.kind) {
    case Entry::kNone:
      EXPECT_FALSE(there) << what << ": " << entry.path;
      break;
    case Entry::kFile:
    case Entry::kHardLink:
      EXPECT_TRUE(there && S_ISREG(st.st_mode)) << what << ": " << entry.path;
      EXPECT_EQ(readFile(path), entry.value) << what << ": " << entry.path;
      break;
    case Entry::kLink: {
      char text[4096] = {};
      EXPECT_TRUE(there && S_ISLNK(st.st_mode)) << what << ": " << entry.path;
      EXPECT_GT(::readlink(path.c_str(), text, sizeof text - 1), 0) << what << ": " << entry.path;
      EXPECT_EQ(text, withDrives(drives, entry.value)) << what << ": " << entry.path;
      break;
    }
  }
}

// Each case in folders of its own below `c` and `d`.
void runLinkCases(const std::string& c, const std::string& d) {
  int n = 0;
  for (const LinkCase& lc : kLinkCases) {
    const std::string folder = "/case" + std::to_string(n++);
    const Drives drives{c + folder, d + folder};
    ::mkdir(drives.c.c_str(), 0755);
    ::mkdir(drives.d.c_str(), 0755);
    for (const Entry& entry : lc.before) make(drives, entry);
    auto result = runMove(drives, lc.args, lc.input);
    EXPECT_EQ(result.output, lc.output) << lc.what;
    EXPECT_EQ(result.status, lc.status) << lc.what;
    for (const Entry& entry : lc.after) expectEntry(drives, entry, lc.what);
  }
}

TEST(MoveLinks, OnOneFileSystem) {
  TempDir c("tfmove-c"), d("tfmove-d");
  runLinkCases(c.path(), d.path());
}

TEST_F(AcrossFileSystems, MoveLinks) { runLinkCases(here_.path(), other_path_); }

}  // namespace
