#include "archive/archive_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive_test_script.h"
#include "core/profiles.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::keysBefore;
using testing::matchesGolden;
using testing::play;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;
using testing::videoIs;

using Lines = std::vector<std::string>;

// "" keeps the start-up profile; else the method as Select Compression Method takes it.
void useMethod(TestShell& shell, const char* method) {
  if (*method != '\0') shell.ctx.profile = *profileForMethod(method);
}

void addArchives(TestShell& shell) {
  for (const char* name : {"C:\\ARC\\BACKUP.ZIP", "C:\\ARC\\BACKUP.ARC", "C:\\ARC\\BACKUP.LZH",
                           "C:\\BACKUP.ZIP", "C:\\DOCS\\ONE.DOC"}) {
    shell.dos.addFile(name, "x");
  }
  shell.dos.addDirectory("C:\\WORK");
}

struct LineCase {
  const char* what;
  void (*operation)(Context&);
  const char* method;
  const char* current;  // the current directory before the command ("" the root)
  std::vector<std::string> script;
  Lines lines;  // the command lines handed to the interpreter, in order
};

TEST(ArchiveOperations, CommandLinesOfEveryOperationAndMethod) {
  const LineCase cases[] = {
      // View: the directory as typed, the file name in capitals.
      {"view zip",
       viewCompressedFiles,
       "",
       "",
       {">C:\\ARC", "x", ">backup.zip", "x", "x"},
       {"PKUNZIP -v C:\\ARC\\BACKUP.ZIP"}},
      {"view arc",
       viewCompressedFiles,
       "ARC",
       "",
       {">C:\\ARC", "x", ">backup.arc", "x", "x"},
       {"PKUNPAK -v C:\\ARC\\BACKUP.ARC"}},
      {"view lzh",
       viewCompressedFiles,
       "LZH",
       "",
       {">C:\\ARC", "x", ">backup.lzh", "x", "x"},
       {"LHARC l C:\\ARC\\BACKUP.LZH"}},
      {"view here",
       viewCompressedFiles,
       "",
       "C:\\ARC",
       {">", "x", ">backup.zip", "x", "x"},
       {"PKUNZIP -v C:\\ARC\\BACKUP.ZIP"}},
      {"view root",
       viewCompressedFiles,
       "",
       "",
       {">", "x", ">backup.zip", "x", "x"},
       {"PKUNZIP -v C:\\\\BACKUP.ZIP"}},
      {"view no extension",
       viewCompressedFiles,
       "",
       "",
       {">C:\\ARC", "x", ">backup", "x", "x"},
       {}},
      {"view no name", viewCompressedFiles, "", "", {">C:\\ARC", "x", ">"}, {}},
      // UnCompress: everything in capitals; an empty destination leaves the one blank.
      {"uncompress zip",
       uncompressFiles,
       "",
       "",
       {">c:\\arc", "x", ">backup.zip", ">c:\\work", "x", "x"},
       {"PKUNZIP C:\\ARC\\BACKUP.ZIP C:\\WORK"}},
      {"uncompress arc",
       uncompressFiles,
       "ARC",
       "",
       {">c:\\arc", "x", ">backup.arc", ">c:\\work", "x", "x"},
       {"PKUNPAK C:\\ARC\\BACKUP.ARC C:\\WORK"}},
      {"uncompress lzh",
       uncompressFiles,
       "LZH",
       "C:\\ARC",
       {">", "x", ">backup.lzh", ">", "x", "x"},
       {"LHARC x C:\\ARC\\BACKUP.LZH "}},
      {"uncompress missing",
       uncompressFiles,
       "",
       "",
       {">c:\\arc", "x", ">backup", ">c:\\work", "x"},
       {}},
      // Compress: two blanks after the prefix, the archive path as typed.
      {"compress zip",
       compressFiles,
       "",
       "",
       {">c:\\docs", "x", ">*.doc", ">A:", ">BACKUP", "y", "x"},
       {"PKZIP  A:BACKUP *.DOC"}},
      {"compress arc",
       compressFiles,
       "ARC",
       "",
       {">c:\\docs", "x", ">*.doc", ">", ">backup", "x", "x"},
       {"PKPAK -a  backup *.DOC"}},
      {"compress lzh",
       compressFiles,
       "LZH",
       "C:\\DOCS",
       {">", "x", ">*.doc", ">C:\\ARC\\", ">backup", "Y", "x"},
       {"LHARC a  C:\\ARC\\backup *.DOC"}},
      {"compress joined as typed",
       compressFiles,
       "",
       "",
       {">", "x", ">*.doc", ">C:\\ARC", ">BACKUP", "Y", "x"},
       {"PKZIP  C:\\ARCBACKUP *.DOC"}},
      {"compress no", compressFiles, "", "", {">", "x", ">*.doc", ">A:", ">BACKUP", "n"}, {}},
      // Archiver Help: a program by its name alone.
      {"help zip a", archiverHelpScreen, "", "", {"a", "x"}, {"PKZIP"}},
      {"help zip b", archiverHelpScreen, "", "", {"B", "x"}, {"PKUNZIP"}},
      {"help arc a", archiverHelpScreen, "ARC", "", {"A", "x"}, {"PKPAK"}},
      {"help arc b", archiverHelpScreen, "ARC", "", {"b", "x"}, {"PKUNPAK"}},
      {"help lzh a", archiverHelpScreen, "LZH", "", {"A", "x"}, {"LHARC"}},
      {"help lzh b", archiverHelpScreen, "LZH", "", {"B", "x"}, {"lharc "}},
      // Any other key runs nothing at all (not an interactive interpreter).
      {"help other key", archiverHelpScreen, "", "", {"C"}, {}},
      {"help enter", archiverHelpScreen, "", "", {"Enter"}, {}},
      // Extract: the listing names the archive relative to its folder; the names as typed.
      {"extract zip",
       extractSpecifiedFiles,
       "",
       "",
       {">c:\\arc", "x", ">backup", "y", "x", ">two.doc", "x", "x"},
       {"PKUNZIP -v backup", "PKUNZIP c:\\arc\\backup TWO.DOC"}},
      {"extract arc no listing",
       extractSpecifiedFiles,
       "ARC",
       "",
       {">C:\\ARC", "x", ">backup.arc", "N", ">*.doc", "x", "x"},
       {"PKUNPAK C:\\ARC\\backup.arc *.DOC"}},
      {"extract lzh here",
       extractSpecifiedFiles,
       "LZH",
       "C:\\ARC",
       {">", "x", ">backup", "Y", "x", ">two.doc", "x", "x"},
       {"LHARC l backup", "LHARC x C:\\ARC\\backup TWO.DOC"}},
      {"extract quit",
       extractSpecifiedFiles,
       "",
       "",
       {">C:\\ARC", "x", ">backup", "n", ">two.doc", "q"},
       {}},
      {"extract no file",
       extractSpecifiedFiles,
       "",
       "",
       {">C:\\ARC", "x", ">backup", "n", ">"},
       {}},
  };
  for (const LineCase& c : cases) {
    TestShell shell;
    addArchives(shell);
    useMethod(shell, c.method);
    if (*c.current != '\0') {
      ASSERT_EQ(shell.dos.changeDirectory(c.current), 0) << c.what;
    }
    play(shell, c.script);
    EXPECT_EQ(shell.runStep(c.operation), StepEnd::kMainMenu) << c.what;
    EXPECT_EQ(shell.runner.lines, c.lines) << c.what;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << c.what;
  }
}

// The folder typed stays current afterwards, and the next empty answer lists it.
TEST(ArchiveOperations, TheArchiveFolderStaysCurrent) {
  TestShell shell;
  addArchives(shell);
  play(shell, {">C:\\ARC", "x", ">backup.zip", "x", "x"});
  shell.runStep(viewCompressedFiles);
  play(shell, {">", "x", ">backup.zip", "x", "x"});
  shell.runStep(viewCompressedFiles);
  EXPECT_EQ(shell.runner.lines,
            (Lines{"PKUNZIP -v C:\\ARC\\BACKUP.ZIP", "PKUNZIP -v C:\\ARC\\BACKUP.ZIP"}));
}

// A folder on another drive makes that drive current too, so the listing and the names the
// programs resolve come from there.
TEST(ArchiveOperations, AFolderOnAnotherDriveMakesThatDriveCurrent) {
  using Operation = void (*)(Context&);
  struct DriveCase {
    Operation operation;
    std::vector<std::string> script;
  };
  const DriveCase cases[] = {
      {viewCompressedFiles, {">D:\\ARC", "x", ">"}},
      {uncompressFiles, {">d:\\arc", "x", ">"}},
      {compressFiles, {">D:\\ARC", "x", ">*.*", ">", ">NEW", "N"}},
      {extractSpecifiedFiles, {">D:\\ARC", "x", ">backup", "N", ">"}},
  };
  for (const DriveCase& c : cases) {
    TestShell shell;
    addArchives(shell);
    shell.dos.addFile("D:\\ARC\\ONLY.ZIP", "x");
    play(shell, c.script);
    EXPECT_EQ(shell.runStep(c.operation), StepEnd::kMainMenu);
    EXPECT_EQ(shell.dos.currentDrive(), 'D');
    // After "." and "..", which every sub-directory holds.
    EXPECT_EQ(textAt(shell.keyboard.screenAtWait(keysBefore(c.script, 1)), 7, 37, 12),
              "ONLY    .ZIP");
  }
  // A drive letter alone switches to that drive's current folder.
  TestShell shell;
  shell.dos.addDrive('D');
  shell.dos.addFile("D:\\ONLY.ZIP", "x");
  play(shell, {">D:", "x", ">"});
  shell.runStep(uncompressFiles);
  EXPECT_EQ(shell.dos.currentDrive(), 'D');
}

TEST(ArchiveOperations, AMissingFolderGoesThroughTheErrorTrap) {
  TestShell shell;
  play(shell, {">C:\\NOPE"});
  EXPECT_EQ(shell.runStep(viewCompressedFiles), StepEnd::kTrapped);
  EXPECT_EQ(shell.trapped_error, 3);
  EXPECT_EQ(shell.dos.currentDrive(), 'C');
  // An unmapped drive is refused and the current drive stays.
  TestShell other;
  play(other, {">Q:\\ARC"});
  EXPECT_EQ(other.runStep(compressFiles), StepEnd::kTrapped);
  EXPECT_EQ(other.dos.currentDrive(), 'C');
  EXPECT_TRUE(other.runner.lines.empty());
}

TEST(ArchiveOperations, ViewShowsTheFullNameThenTheMissingFileScreen) {
  TestShell shell;
  addArchives(shell);
  const std::vector<std::string> script = {">C:\\ARC", "x", ">backup", "x", "x"};
  play(shell, script);
  shell.runStep(viewCompressedFiles);
  const Screen& viewing = shell.keyboard.screenAtWait(keysBefore(script, 3));
  EXPECT_EQ(textAt(viewing, 12, 12, 34), "We'll be viewing C:\\ARC\\BACKUP    ");
  const Screen& missing = shell.keyboard.screenAtWait(keysBefore(script, 4));
  EXPECT_EQ(textAt(missing, 12, 7, 66),
            "Sorry, but the requested file does not exist in this Sub Directory");
}

TEST(ArchiveOperations, ListingScreensHeadingsAndContinueTexts) {
  struct ListingCase {
    void (*operation)(Context&);
    int column;
    const char* heading;
    bool reversed;
    int continue_column;
    const char* continue_text;
  };
  const ListingCase cases[] = {
      {viewCompressedFiles, 20, "This is a list of files in this Directory", true, 24,
       "Press any key to Continue"},
      {uncompressFiles, 12, "These are the current files in this Sub Directory", false, 29,
       "Press any key to Continue"},
      {compressFiles, 12, "This is a list of files in this Directory", false, 29,
       "Press any key to Continue"},
      {extractSpecifiedFiles, 20, "Listing of files in this Directory", true, 29,
       "Press any key to continue"},
  };
  for (const ListingCase& c : cases) {
    TestShell shell;
    addArchives(shell);
    play(shell, {">C:\\ARC", "x"});
    shell.runStep(c.operation);
    const Screen& s = shell.keyboard.screenAtWait(keysBefore({">C:\\ARC"}, 1));
    std::string heading = c.heading;
    EXPECT_EQ(textAt(s, 5, c.column, heading.size()), heading);
    EXPECT_EQ(videoIs(s, 5, c.column, heading.size(), video::kReverse), c.reversed) << heading;
    EXPECT_EQ(textAt(s, 7, 1, 36), ".           <DIR> ..          <DIR> ");
    EXPECT_EQ(textAt(s, 7, 37, 12), "BACKUP  .ARC");
    EXPECT_EQ(textAt(s, 23, c.continue_column, 25), c.continue_text);
    EXPECT_TRUE(videoIs(s, 23, c.continue_column, 25, video::kNormal));
  }
}

TEST(ArchiveOperations, GoldenConfirmationScreens) {
  struct GoldenCase {
    const char* golden;
    void (*operation)(Context&);
    const char* method;
    std::vector<std::string> script;
    size_t step;  // the step of the script that answers the screen
  };
  const GoldenCase cases[] = {
      {"archive_uncompress_confirm",
       uncompressFiles,
       "",
       {">c:\\arc", "x", ">backup.zip", ">c:\\work", "x", "x"},
       4},
      {"archive_compress_confirm",
       compressFiles,
       "LZH",
       {">c:\\docs", "x", ">*.doc", ">c:\\arc\\", ">backup", "y", "x"},
       5},
      {"archive_extract_confirm",
       extractSpecifiedFiles,
       "",
       {">c:\\arc", "x", ">backup.zip", "n", ">two.doc", "x", "x"},
       5},
  };
  for (const GoldenCase& c : cases) {
    TestShell shell;
    addArchives(shell);
    useMethod(shell, c.method);
    play(shell, c.script);
    shell.runStep(c.operation);
    EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(keysBefore(c.script, c.step)), c.golden));
  }
}

// After the listing and its pause on row 24 the cursor stands on the bottom row, so each of the
// three line ends scrolls the listing up by one, and the question is asked below what is left.
TEST(ArchiveOperations, ExtractScrollsTheListingUpThreeRows) {
  TestShell shell;
  addArchives(shell);
  shell.runner.on_run = [&shell](const std::string&) {
    for (int row = 1; row <= 6; ++row) {
      shell.ctx.screen.moveTo(row, 1);
      shell.ctx.screen.write("listing row " + std::to_string(row));
    }
    shell.ctx.screen.moveTo(1, 1);  // a program leaves the shell's cursor where it was
  };
  const std::vector<std::string> script = {">c:\\arc", "x", ">backup.zip", "y", "x", ">"};
  play(shell, script);
  shell.runStep(extractSpecifiedFiles);
  const Screen& s = shell.keyboard.screenAtWait(keysBefore(script, 5));
  EXPECT_EQ(textAt(s, 1, 1, 13), "listing row 4");
  EXPECT_EQ(textAt(s, 3, 1, 13), "listing row 6");
}

TEST(ArchiveOperations, ExtractAsksAboutTheListingWithTheArchiveName) {
  TestShell shell;
  addArchives(shell);
  const std::vector<std::string> script = {">c:\\arc", "x", ">backup.zip", "n", ">"};
  play(shell, script);
  shell.runStep(extractSpecifiedFiles);
  const Screen& s = shell.keyboard.screenAtWait(keysBefore(script, 3));
  EXPECT_EQ(textAt(s, 18, 16, 52), "     Would you like a listing of files in backup.zip");
  EXPECT_EQ(textAt(s, 19, 12, 8), "Y/N ==> ");
}

}  // namespace
}  // namespace tf
