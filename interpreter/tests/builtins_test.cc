// The built-in commands through the real COMMAND.COM, on a fixture folder mapped as C:.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "doslib/dos_name.h"
#include "doslib/volume_label.h"
#include "process_harness.h"

namespace {

using cmd::testing::lf;
using cmd::testing::runLine;

class BuiltinsTest : public ::testing::Test {
 protected:
  cmd::testing::TempFolder drive;
  std::string run(const std::string& line, const std::string& input = "") {
    return lf(runLine(drive, line, input).output);
  }
};

TEST_F(BuiltinsTest, EchoForms) {
  EXPECT_EQ(run("ECHO hello  world"), "hello  world\n");
  EXPECT_EQ(run("ECHO."), "\n");
  EXPECT_EQ(run("ECHO"), "ECHO is on\n");
  EXPECT_EQ(run("echo off"), "");
}

TEST_F(BuiltinsTest, CdForms) {
  drive.makeFolder("WORK/SUB");
  EXPECT_EQ(run("CD"), "C:\\\n");
  EXPECT_EQ(runLine(drive, "CD work\\sub").exit_code, 0);
  cmd::testing::Run r;
  EXPECT_EQ(run("CD WORK\\SUB > NUL"), "");
  EXPECT_EQ(run("CD NOWHERE"), "Invalid directory\n");
  // Each /C starts at the root of C: (the test's working directory); join commands in a batch.
  drive.write("T.BAT",
              "@ECHO OFF\r\nCD WORK\\SUB\r\nCD..\r\nCD\r\nCD\\\r\nCD\r\nCD WORK\r\nCD\r\n");
  EXPECT_EQ(run("T"), "C:\\WORK\nC:\\\nC:\\WORK\n");
}

TEST_F(BuiltinsTest, DriveChangeAndCdOnAnotherDrive) {
  cmd::testing::TempFolder d;
  d.makeFolder("DATA");
  drive.write("T.BAT", "@CD D:\\DATA\r\n@CD\r\n@D:\r\n@CD\r\n@ECHO x > HERE.TXT\r\n");
  cmd::testing::Outcome o =
      runLine(drive, "T", "", {{"TALLYFORGE_DRIVES", "C=" + drive.path() + ";D=" + d.path()}});
  EXPECT_EQ(lf(o.output), "C:\\\nD:\\DATA\n");
  EXPECT_TRUE(d.exists("DATA/HERE.TXT"));
}

TEST_F(BuiltinsTest, CopyBinaryJoinIsByteExact) {
  std::string a("stub\x00\x1a\xff", 7), b("\x1a"
                                          "archive\r\n",
                                          10);
  drive.write("PKSFX.PGM", a);
  drive.write("X.ARC", b);
  EXPECT_EQ(run("COPY /b pksfx.pgm + X.ARC X.EXE"), "PKSFX.PGM\nX.ARC\n        1 file(s) copied\n");
  EXPECT_EQ(drive.read("X.EXE"), a + b);
  struct stat st;
  ASSERT_EQ(::stat((drive.path() + "/X.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR) << "a .EXE made by COPY must run";
}

TEST_F(BuiltinsTest, CopyAsciiJoinStopsAtCtrlZAndAppendsOne) {
  drive.write("A.TXT", "first\x1aignored");
  drive.write("B.TXT", "second\r\n");
  EXPECT_EQ(run("COPY A.TXT+B.TXT C.TXT"), "A.TXT\nB.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(drive.read("C.TXT"), "firstsecond\r\n\x1a");
  // "COPY A+B" appends to A.
  drive.write("D.TXT", "one\r\n");
  EXPECT_EQ(run("COPY D.TXT+B.TXT"), "D.TXT\nB.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(drive.read("D.TXT"), "one\r\nsecond\r\n\x1a");
}

TEST_F(BuiltinsTest, CopySingleWildcardsAndFolders) {
  drive.write("A.TXT", "aaa");
  drive.write("B.TXT", "bbb");
  drive.makeFolder("BACK");
  EXPECT_EQ(run("COPY A.TXT NEW.TXT"), "        1 file(s) copied\n");
  EXPECT_EQ(drive.read("NEW.TXT"), "aaa");
  // Sources a pattern chose are named one by one, as DOS did; a single named file is not.
  EXPECT_EQ(run("COPY *.TXT BACK"), "A.TXT\nB.TXT\nNEW.TXT\n        3 file(s) copied\n");
  EXPECT_EQ(drive.read("BACK/B.TXT"), "bbb");
  EXPECT_EQ(run("COPY a.txt *.BAK"), "        1 file(s) copied\n");
  EXPECT_EQ(drive.read("A.BAK"), "aaa");
  EXPECT_EQ(run("COPY NONE.TXT X"), "File not found - NONE.TXT\n        0 file(s) copied\n");
  EXPECT_EQ(run("COPY A.TXT BACK\\"), "        1 file(s) copied\n");
  EXPECT_EQ(run("COPY A.TXT NOFOLDER\\"), "Path not found\n        0 file(s) copied\n");
  EXPECT_EQ(run("COPY A.TXT CON"), "aaa        1 file(s) copied\n");
  EXPECT_FALSE(drive.exists("CON")) << "CON is the console, not a file";
  EXPECT_FALSE(drive.exists("NOFOLDER"));
}

TEST_F(BuiltinsTest, CopyConsoleIntoAFile) {
  EXPECT_EQ(run("COPY CON NOTE.TXT", "first line\nsecond\x1a ignored\nnot read\n"),
            "        1 file(s) copied\n");
  EXPECT_EQ(drive.read("NOTE.TXT"), "first line\r\nsecond");
}

TEST_F(BuiltinsTest, CopyOntoItselfIsRefused) {
  drive.write("A.TXT", "keep me");
  EXPECT_EQ(run("COPY A.TXT a.txt"),
            "File cannot be copied onto itself\n        0 file(s) copied\n");
  EXPECT_EQ(run("COPY A.TXT"), "File cannot be copied onto itself\n        0 file(s) copied\n");
  drive.write("B.TXT", "b");
  EXPECT_EQ(run("COPY B.TXT+A.TXT A.TXT"),
            "B.TXT\nA.TXT\nContent of destination lost before copy\n        0 file(s) copied\n");
  EXPECT_EQ(drive.read("A.TXT"), "keep me");
}

TEST_F(BuiltinsTest, CopyNamesEachFileItCannotMakeAndFails) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) drive.write(name, name);
  // A folder where a copy should go: the file cannot be made (whoever runs the test).
  drive.makeFolder("OUT/A.TXT");
  drive.makeFolder("OUT/B.TXT");
  cmd::testing::Outcome o = runLine(drive, "COPY *.TXT OUT");
  EXPECT_EQ(lf(o.output),
            "A.TXT\nFile creation error - OUT\\A.TXT\nB.TXT\nFile creation error - OUT\\B.TXT\n"
            "C.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(o.exit_code, 1) << "two files were not copied";
  EXPECT_EQ(drive.read("OUT/C.TXT"), "C.TXT");
  ASSERT_EQ(::mkfifo((drive.path() + "/PIPE.TXT").c_str(), 0644), 0);
  o = runLine(drive, "COPY a.txt pipe.txt");
  EXPECT_EQ(lf(o.output), "File creation error - pipe.txt\n        0 file(s) copied\n");
  EXPECT_EQ(o.exit_code, 1);
  o = runLine(drive, "COPY NONE.TXT X.TXT");
  EXPECT_EQ(o.exit_code, 1) << lf(o.output);
  o = runLine(drive, "COPY C.TXT D.TXT");
  EXPECT_EQ(o.exit_code, 0) << lf(o.output);
}

TEST_F(BuiltinsTest, CopyPlusCommasStampsTheDateAndKeepsTheBytes) {
  drive.write("A.TXT", "text\x1a tail");
  const std::string path = drive.path() + "/A.TXT";
  struct timespec old[2] = {{725508240, 0}, {725508240, 0}};  // 1992
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  for (const char* line : {"COPY /B A.TXT+,,", "COPY A.TXT+"}) {
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    EXPECT_EQ(run(line), "        1 file(s) copied\n") << line;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_mtime, 725508240 + 86400) << line;
    EXPECT_EQ(drive.read("A.TXT"), "text\x1a tail") << line;
  }
  EXPECT_EQ(run("COPY /B NONE.TXT+,,"), "File not found - NONE.TXT\n        0 file(s) copied\n");
}

TEST_F(BuiltinsTest, DelAllAsksFirst) {
  drive.write("A.TXT", "a");
  drive.write("B.DAT", "b");
  // From a pipe the answer is shown, so the next output starts on a line of its own.
  EXPECT_EQ(run("DEL *.*", "n\n"),
            "All files in directory will be deleted!\nAre you sure (Y/N)? n\n");
  EXPECT_TRUE(drive.exists("A.TXT"));
  EXPECT_EQ(run("DEL *.*", "maybe\ny\n"),
            "All files in directory will be deleted!\nAre you sure (Y/N)? maybe\n"
            "Are you sure (Y/N)? y\n");
  EXPECT_FALSE(drive.exists("A.TXT"));
  EXPECT_FALSE(drive.exists("B.DAT"));
  EXPECT_EQ(run("DEL A.TXT"), "File not found\n");
}

TEST_F(BuiltinsTest, DelRenMdRdType) {
  drive.write("A.TXT", "a");
  drive.write("B.LOG", "b");
  EXPECT_EQ(run("DEL *.LOG"), "");
  EXPECT_FALSE(drive.exists("B.LOG"));
  EXPECT_EQ(run("REN A.TXT Z.TXT"), "");
  EXPECT_TRUE(drive.exists("Z.TXT"));
  drive.write("Y.TXT", "y");
  EXPECT_EQ(run("REN Y.TXT Z.TXT"), "Duplicate file name or file not found\n");
  EXPECT_EQ(run("REN Y.TXT"), "Invalid number of parameters\n");
  EXPECT_EQ(run("REN *.TXT *.BAK"), "");
  EXPECT_TRUE(drive.exists("Y.BAK") && drive.exists("Z.BAK"));
  EXPECT_EQ(run("MD NEW"), "");
  EXPECT_EQ(run("MD NEW"), "Unable to create directory\n");
  EXPECT_EQ(run("MD Q:\\NEW"), "Invalid drive specification\n");
  EXPECT_EQ(run("RD Q:\\NEW"), "Invalid drive specification\n");
  drive.write("NEW/F", "");
  EXPECT_EQ(run("RD NEW"), "Invalid path, not directory,\nor directory not empty\n");
  drive.write("T.TXT",
              "line one\r\n\x1a"
              "after");
  EXPECT_EQ(runLine(drive, "TYPE T.TXT").output, "line one\r\n");
  EXPECT_EQ(run("TYPE NONE"), "File not found\n");
}

// Host names with characters CP437 lacks: listed under their aliases, reached by them and by the
// host name typed in full, and never by '?' standing for a character.
TEST_F(BuiltinsTest, NamesCp437LacksAreKeptAndNeverWildcards) {
  const std::string jp = "\xe6\x97\xa5\xe6\x9c\xac";  // two CJK characters, UTF-8
  const std::string alias = dos::aliasOf(jp + ".txt");
  drive.write(jp + ".txt", "jp");
  drive.write("AB.TXT", "ab");
  drive.write("caf\xc3\xa9.txt", "cafe");
  // Typed in full, such a name reaches its own file; it never acts as "??.txt".
  EXPECT_EQ(run("DEL " + jp + ".txt"), "");
  EXPECT_FALSE(drive.exists(jp + ".txt"));
  EXPECT_TRUE(drive.exists("AB.TXT"));
  drive.write(jp + ".txt", "jp");
  EXPECT_EQ(run("ECHO " + jp), "\xe2\x96\xa0\xe2\x96\xa0\n") << "shown as blocks, not '?'";
  EXPECT_EQ(run("ECHO \xc3"
                "A?"),
            "\xe2\x96\xa0"
            "A?\n")
      << "a cut sequence keeps what follows";
  // FOR hands on DOS names (in the folder's own order), which every command reaches again.
  drive.write("F.BAT", "@ECHO OFF\r\nFOR %%F IN (*.TXT) DO ECHO %%F\r\n");
  std::vector<std::string> handed;
  std::istringstream lines(run("F"));
  for (std::string line; std::getline(lines, line);) handed.push_back(line);
  std::sort(handed.begin(), handed.end());
  EXPECT_EQ(handed, (std::vector<std::string>{"AB.TXT", "CAF\xc3\x89.TXT", alias}));
  drive.write("F.BAT", "@ECHO OFF\r\nFOR %%F IN (*.TXT) DO DEL %%F\r\n");
  EXPECT_EQ(run("F"), "");
  EXPECT_FALSE(drive.exists(jp + ".txt"));
  EXPECT_FALSE(drive.exists("AB.TXT"));
  EXPECT_FALSE(drive.exists("caf\xc3\xa9.txt"));
  drive.write(jp + ".txt", "jp");
  drive.write("AB.TXT", "ab");
  drive.write("caf\xc3\xa9.txt", "cafe");
  ::unlink((drive.path() + "/F.BAT").c_str());
  drive.makeFolder("BACK");
  EXPECT_EQ(run("COPY *.TXT BACK"),
            "AB.TXT\nCAF\xc3\x89.TXT\n" + alias + "\n        3 file(s) copied\n");
  EXPECT_EQ(drive.read("BACK/" + jp + ".txt"), "jp") << "a copy keeps the host name";
  ASSERT_EQ(::chmod((drive.path() + "/BACK/" + jp + ".txt").c_str(), 0444), 0);
  EXPECT_EQ(run("COPY ??.TXT BACK"), "AB.TXT\n        1 file(s) copied\n")
      << "'?' matches DOS names, and the alias has eight characters";
  EXPECT_EQ(run("COPY _*.TXT BACK"),
            alias + "\nFile creation error - BACK\\" + alias + "\n        0 file(s) copied\n")
      << "a read-only copy is not overwritten";
  EXPECT_EQ(run("REN *.TXT *.BAK"), "");
  EXPECT_EQ(drive.read(jp + ".BAK"), "jp");
  EXPECT_EQ(drive.read("caf\xc3\xa9.BAK"), "cafe");
  EXPECT_EQ(run("COPY _*.BAK ?X.OLD"), dos::aliasOf(jp + ".BAK") + "\n        1 file(s) copied\n");
  EXPECT_EQ(drive.read("\xe6\x97\xa5X.OLD"), "jp");
  EXPECT_EQ(run("DEL ??.BAK"), "");
  EXPECT_TRUE(drive.exists(jp + ".BAK"));
  EXPECT_FALSE(drive.exists("AB.BAK"));
  EXPECT_TRUE(drive.exists("caf\xc3\xa9.BAK"));
  EXPECT_EQ(run("DEL caf\xc3\xa9.bak"), "");
  EXPECT_FALSE(drive.exists("caf\xc3\xa9.BAK"));
}

TEST_F(BuiltinsTest, TypeShowsHostTextAsItIsAndDosTextAsCp437) {
  drive.write("HOST.TXT", "caf\xc3\xa9 \xe2\x94\x80\r\n");  // UTF-8: café ─
  drive.write("DOS.TXT", "caf\x82 \xc4\r\n");               // CP437: café ─
  EXPECT_EQ(run("TYPE HOST.TXT"), "caf\xc3\xa9 \xe2\x94\x80\n");
  EXPECT_EQ(run("TYPE DOS.TXT"), "caf\xc3\xa9 \xe2\x94\x80\n");
  EXPECT_EQ(run("ECHO caf\xc3\xa9"), "caf\xc3\xa9\n") << "typed UTF-8 comes back as UTF-8";
}

TEST_F(BuiltinsTest, SetPathPromptVerVol) {
  EXPECT_EQ(run("SET"), run("SET"));
  EXPECT_NE(run("SET").find("COMSPEC="), std::string::npos);
  // A map naming only C: keeps the DOS programs on Z:, and their folder is the default PATH.
  EXPECT_EQ(run("PATH"), "PATH=Z:\\\n");
  EXPECT_EQ(lf(runLine(drive, "PATH", "", {{"TALLYFORGE_PATH", "C:\\BIN"}}).output),
            "PATH=C:\\BIN\n");
  drive.write("P.BAT", "@PATH ;\r\n@PATH\r\n");
  EXPECT_EQ(lf(runLine(drive, "P", "", {{"TALLYFORGE_PATH", "C:\\BIN"}}).output), "No Path\n");
  EXPECT_EQ(run("VER"), "\nTallyforge DOS Version 5.00\n\n");
  EXPECT_EQ(run("VOL"), "\n Volume in drive C has no label\n Volume Serial Number is " +
                            dos::volumeSerialNumber(drive.path()) + "\n");
  EXPECT_EQ(run("VOL Q:"), "Invalid drive specification\n");
  EXPECT_EQ(run("Q:"), "Invalid drive specification\n");
  EXPECT_EQ(run("BREAK"), "BREAK is off\n");
  EXPECT_EQ(run("VERIFY maybe"), "Must specify ON or OFF\n");
}

TEST_F(BuiltinsTest, VolAndDirShowTheVolumeLabel) {
  ASSERT_EQ(dos::setVolumeLabel(drive.path(), "work disk"), 0);
  const std::string serial = " Volume Serial Number is " + dos::volumeSerialNumber(drive.path());
  EXPECT_EQ(run("VOL"), "\n Volume in drive C is WORK DISK\n" + serial + "\n");
  EXPECT_EQ(run("DIR NONE.TXT"), "\n Volume in drive C is WORK DISK\n" + serial +
                                     "\n Directory of C:\\\n\nFile not found\n");
}

TEST_F(BuiltinsTest, RedirectionAndPipes) {
  EXPECT_EQ(run("ECHO one> OUT.TXT"), "");
  EXPECT_EQ(run("ECHO two>>OUT.TXT"), "");
  EXPECT_EQ(drive.read("OUT.TXT"), "one\r\ntwo\r\n");
  EXPECT_EQ(run("TYPE < OUT.TXT"), "Required parameter missing\n");
  EXPECT_EQ(run("ECHO x > NOFOLDER\\OUT.TXT"), "Path not found\n");
  EXPECT_EQ(run("SORT < MISSING.TXT"), "File not found\n");
  EXPECT_EQ(run("ECHO \"unbalanced"), "Syntax error\n");
  EXPECT_EQ(run("TYPE OUT.TXT | SORT /R"), "two\none\n");  // DOS's SORT, on Z:
  EXPECT_EQ(run("ECHO x | ECHO y"), "y\n");
  EXPECT_EQ(run("ECHO hidden > NUL"), "");
  // A read-only file is never written, also where the host would let this user (root) do so.
  drive.write("RO.TXT", "keep\r\n", 0444);
  EXPECT_EQ(run("ECHO x > RO.TXT"), "Access denied\n");
  EXPECT_EQ(run("ECHO x >> RO.TXT"), "Access denied\n");
  EXPECT_EQ(run("COPY RO.TXT+OUT.TXT"),
            "RO.TXT\nOUT.TXT\nAccess denied\n        0 file(s) copied\n");
  EXPECT_EQ(drive.read("RO.TXT"), "keep\r\n");
}

TEST_F(BuiltinsTest, UnknownCommand) {
  cmd::testing::Outcome o = runLine(drive, "NOSUCHTHING arg");
  EXPECT_EQ(lf(o.output), "Bad command or file name\n");
}

}  // namespace
