// Where COMMAND.COM keeps DOS's rules: a table of batch files, each with the output it gives and
// the folder tree it leaves; then the limits that stop a batch file from exhausting the machine,
// the full disk, the /C and /D forms of the command tail, and names that hold control bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "doslib/dos_name.h"
#include "process_harness.h"

namespace {

using cmd::testing::lf;

// The tree below `root`: folders end in '/', files show their contents ("A.TXT=abc").
std::set<std::string> treeOf(const std::string& root) {
  std::set<std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(e.path(), root).string();
    if (e.is_directory()) {
      tree.insert(rel + "/");
    } else {
      std::string bytes;
      FILE* f = std::fopen(e.path().c_str(), "rb");
      for (int c; f && (c = std::getc(f)) != EOF;) bytes += static_cast<char>(c);
      if (f) std::fclose(f);
      tree.insert(rel + "=" + bytes);
    }
  }
  return tree;
}

// DOS text: LF in the table becomes CR LF in the file.
std::string dosText(const std::string& lines) {
  std::string text;
  for (char c : lines) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

struct BatchCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name (folders end in '/'), bytes
  const char* batch;                                       // T.BAT, LF for CR LF
  std::string expected;                                    // the output, CR LF as LF
  std::set<std::string> tree;                              // besides T.BAT (when still there)
  const char* input = "";
};

const BatchCase kCases[] = {
    {"surplus parameters are refused whole, a quoted path still works",
     {{"MY", "keep"}, {"MY DOCS/", ""}, {"MY DOCS/A.BAK", "a"}, {"A/", ""}, {"B/", ""}},
     "@ECHO OFF\nDEL C:\\MY DOCS\\*.BAK\nERASE C:\\MY DOCS\\*.BAK\nRD A B\nMD C D\nCD A B\n"
     "TYPE MY DOCS\nDEL \"C:\\MY DOCS\\*.BAK\"\n",
     "Too many parameters\nToo many parameters\nToo many parameters\nToo many parameters\n"
     "Too many parameters\nToo many parameters\n",
     {"MY=keep", "MY DOCS/", "A/", "B/"}},
    {"a CALLed batch file's ECHO ON ends with it",
     {{"SUB.BAT", "ECHO ON\r\nREM in sub\r\n"}},
     "@ECHO OFF\nCALL SUB\nREM not shown\nECHO back\n",
     "\nC:\\>REM in sub\nback\n",
     {"SUB.BAT=ECHO ON\r\nREM in sub\r\n"}},
    {"FOR shows each command it runs when ECHO is on",
     {},
     "@FOR %%V IN (a b) DO ECHO %%V\n",
     "\nC:\\>ECHO a\na\n\nC:\\>ECHO b\nb\n",
     {}},
    {"IF EXIST is true for files; a folder is tested through NUL",
     {{"DIR/", ""}, {"FILE.TXT", "f"}},
     "@ECHO OFF\nIF EXIST DIR ECHO folder-as-file\nIF EXIST DIR\\NUL ECHO folder\n"
     "IF EXIST FILE.TXT ECHO file\nIF EXIST D*.* ECHO folder-by-wildcard\n"
     "IF EXIST F*.* ECHO file-by-wildcard\n",
     "folder\nfile\nfile-by-wildcard\n",
     {"DIR/", "FILE.TXT=f"}},
    {"SET takes exactly one '=' after the name",
     {},
     "@ECHO OFF\nSET X=one\nSET X=a=b\nECHO [%X%]\n",
     "Syntax error\n[one]\n",
     {}},
    {"PAUSE and DEL's question end their line when the answer comes from a pipe",
     {{"A.TXT", "a"}},
     "@ECHO OFF\nPAUSE\nECHO next\nDEL *.*\nECHO after\n",
     "Press any key to continue . . . \nnext\nAll files in directory will be deleted!\n"
     "Are you sure (Y/N)? n\nafter\n",
     {"A.TXT=a"},
     "x\nn\n"},
    {"errors go to standard error, not into the redirected file",
     {},
     "@ECHO OFF\nDEL NOSUCH.TXT > OUT.TXT\nTYPE NOSUCH.TXT >> OUT.TXT\nECHO listed > LIST.TXT\n",
     "File not found\nFile not found\n",
     {"OUT.TXT=", "LIST.TXT=listed \r\n"}},
    {"a batch file deleted while it runs ends with DOS's message",
     {},
     "@ECHO OFF\nDEL T.BAT\nECHO never\n",
     "Batch file missing\n",
     {}},
    {"a batch file changed while it runs goes on from the same place",
     {{"NEW.TXT", "@COPY NEW.TXT T.BAT > NUL\r\n@ECHO changed\r\n"}},
     "@COPY NEW.TXT T.BAT > NUL\n@ECHO original\n",
     "changed\n",
     {"NEW.TXT=@COPY NEW.TXT T.BAT > NUL\r\n@ECHO changed\r\n",
      "T.BAT=@COPY NEW.TXT T.BAT > NUL\r\n@ECHO changed\r\n"}},
    {"texts of DOS 5",
     {{"A.TXT", "a"}, {"OLD/", ""}},
     "@ECHO OFF\nVER\nTYPE *.TXT\nMD OLD\nCOPY NONE.TXT X.TXT\n",
     "\nTallyforge DOS Version 5.00\n\nInvalid filename or file not found\n"
     "Unable to create directory\nFile not found - NONE.TXT\n        0 file(s) copied\n",
     {"A.TXT=a", "OLD/"}},
    {"DEL of a plain name deletes the one file it names, not its other-case namesakes",
     {{"CASE.TXT", "upper"}, {"Case.txt", "mixed"}},
     "@ECHO OFF\nDEL CASE.TXT\nIF EXIST CASE.TXT ECHO the namesake is still there\n",
     "the namesake is still there\n",
     {"Case.txt=mixed"}},
    {"COPY CON streams what is piped in, up to ^Z",
     {},
     "@ECHO OFF\nCOPY CON NOTE.TXT\n",
     "        1 file(s) copied\n",
     {"NOTE.TXT=first\r\nsecond\r\nthird"},
     "first\nsecond\r\nthird\x1a rest\n"},
    {"a switch a built-in does not take is refused, and nothing is done",
     {{"A.TXT", "a"}},
     "@ECHO OFF\nDEL /Q A.TXT\nDEL /S A.TXT\nTYPE /Z A.TXT\nMD /Z NEW\nCOPY /X A.TXT B.TXT\n"
     "CD /Y\n",
     "Invalid switch - /Q\nInvalid switch - /S\nInvalid switch - /Z\nInvalid switch - /Z\n"
     "Invalid switch - /X\nInvalid switch - /Y\n",
     {"A.TXT=a"}},
    {"DIR /B > LIST, the common idiom",
     {{"A.TXT", "a"}, {"SUB/", ""}},
     "@ECHO OFF\nDIR /B > LIST\nDIR /B /AD\n",
     "SUB\n",
     {"A.TXT=a", "SUB/", "LIST=A.TXT\r\nLIST\r\nSUB\r\nT.BAT\r\n"}},
    {"COPY with devices, and the date stamp of FILE+,,",
     {{"A.TXT", "a"}},
     "@ECHO OFF\nCOPY /B A.TXT+,,\nCOPY NUL EMPTY.TXT\nCOPY A.TXT NUL\nCOPY A.TXT PRN\n"
     "COPY A.TXT CON\n",
     "        1 file(s) copied\n        1 file(s) copied\n        1 file(s) copied\n"
     "        1 file(s) copied\na        1 file(s) copied\n",
     {"A.TXT=a", "EMPTY.TXT="}},
    {"CTTY NUL hides what runs until CTTY CON",
     {},
     "@ECHO OFF\nCTTY NUL\nECHO hidden\nDIR NONE.TXT\nCTTY CON\nECHO shown\nCTTY LPT1\n",
     "shown\nInvalid device\n",
     {}},
    {"a batch line is cut at 127 characters after its variables are put in, silently",
     {},
     "@ECHO OFF\nSET X=0123456789012345678901234567890123456789012345678901234567890123456789\n"
     "ECHO %X%%X%\n",
     "0123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901\n",
     {}},
    {"REN renames files only",
     {{"OLDDIR/", ""}, {"A.TXT", "a"}, {"ADIR/", ""}},
     "@ECHO OFF\nREN OLDDIR NEWDIR\nREN A* *.OLD\n",
     "Invalid path or file name\n",
     {"OLDDIR/", "A.OLD=a", "ADIR/"}},
    {"DEL /P asks with the full name",
     {{"C.DAT", "c"}, {"SUB/D.DAT", "d"}},
     "@ECHO OFF\nDEL /P C.DAT\nDEL /P SUB\\*.DAT\n",
     "C:\\C.DAT,    Delete (Y/N)? n\nC:\\SUB\\D.DAT,    Delete (Y/N)? y\n",
     {"C.DAT=c", "SUB/"},
     "n\ny\n"},
    {"a batch file started with a redirection leaves the file empty and shows its text",
     {{"SUB.BAT", "@ECHO in sub\r\n"}},
     "@CALL SUB > OUT.TXT\n@SUB > OUT2.TXT\n",
     "in sub\nin sub\n",
     {"SUB.BAT=@ECHO in sub\r\n", "OUT.TXT=", "OUT2.TXT="}},
    {"FOR's command has its own redirection for each item",
     {},
     "@FOR %%F IN (a b) DO @ECHO %%F> LAST.TXT\n@FOR %%F IN (a b) DO @ECHO %%F>> ALL.TXT\n",
     "",
     {"LAST.TXT=b\r\n", "ALL.TXT=a\r\nb\r\n"}},
    {"FIND takes its string in double quotes",
     {{"A.TXT", "alpha\r\nbeta\r\n"}},
     "@ECHO OFF\nFIND alpha A.TXT\nFIND\nFIND \"alpha\" A.TXT\n",
     "FIND: Parameter format not correct\nFIND: Required parameter missing\n\n---------- A.TXT\n"
     "alpha\n",
     {"A.TXT=alpha\r\nbeta\r\n"}},
    {"MD makes the folder under its DOS name, and CD shows it",
     {},
     "@ECHO OFF\nMD newdir\nCD newdir\nCD\n",
     "C:\\NEWDIR\n",
     {"NEWDIR/"}},
    {"FOR hands on a file's DOS name: a host name's control bytes never reach ECHO",
     {{"A\x1b[7mB.TXT", "x"}},
     "@ECHO OFF\nFOR %%F IN (A*.TXT) DO ECHO %%F\nECHO \x1b[0m\n",
     dos::aliasOf("A\x1b[7mB.TXT") + "\n\x1b[0m\n",
     {"A\x1b[7mB.TXT=x"}},
};

class DosRulesTest : public ::testing::Test {
 protected:
  cmd::testing::TempFolder drive;
};

TEST_F(DosRulesTest, BatchFilesGiveDosOutputAndTree) {
  for (const BatchCase& c : kCases) {
    cmd::testing::TempFolder d;
    for (const auto& [name, bytes] : c.files) {
      if (name.back() == '/') {
        d.makeFolder(name.substr(0, name.size() - 1));
      } else {
        d.write(name, bytes);
      }
    }
    std::string batch = dosText(c.batch);
    d.write("T.BAT", batch);
    EXPECT_EQ(lf(cmd::testing::runLine(d, "T", c.input).output), c.expected) << c.what;
    std::set<std::string> tree = treeOf(d.path());
    tree.erase("T.BAT=" + batch);
    EXPECT_EQ(tree, c.tree) << c.what;
  }
}

// A line of this many characters in a batch file.
std::string longLine(size_t size) { return "ECHO " + std::string(size - 5, 'x'); }

TEST_F(DosRulesTest, LimitsStopWithAMessageInsteadOfAnAbort) {
  // The environment bomb: variables of 116 bytes each (name, '=', value, NUL) until DOS's 32 KiB
  // are full; every one past that is refused and changes nothing, and room made is room again.
  std::string bomb = "@ECHO OFF\n";
  const std::string value(110, 'v');
  for (int i = 100; i < 400; ++i) bomb += "SET V" + std::to_string(i) + "=" + value + "\n";
  bomb += "SET W999=" + value + "\nSET V100=\nSET V101=\nSET Y=room again\nECHO %Y%\nSET\n";
  drive.write("BOMB.BAT", dosText(bomb));
  cmd::testing::Outcome o = cmd::testing::runLine(drive, "BOMB");
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.exit_code, 0);
  std::string out = lf(o.output);
  const std::string refused = "Out of environment space\n";
  size_t first_refusal = out.find(refused);
  ASSERT_NE(first_refusal, std::string::npos) << out;
  size_t refusals = 0;
  for (size_t at = first_refusal; at < out.size() && out.compare(at, refused.size(), refused) == 0;
       at += refused.size())
    ++refusals;
  size_t kept = 0;  // the V variables SET lists at the end
  for (size_t at = 0; (at = out.find("\nV", at)) != std::string::npos; ++at) ++kept;
  EXPECT_EQ(kept + 2 + refusals, 301u) << "each SET either made its variable or was refused";
  EXPECT_LE((kept + 2) * 116, 32768u);
  EXPECT_GT((kept + 2) * 116, 32768u - 1024) << "the refusals began when the space was full";
  EXPECT_NE(out.find(refused + "room again\n"), std::string::npos) << "room made is room again";
  EXPECT_EQ(out.find("W999"), std::string::npos) << "one more of the same size was refused";

  // A batch line is cut at DOS's 127 characters as written and again once its parameters and
  // variables are in, without a word (typed lines say "Line too long", below).
  drive.write("LONG.BAT", "@ECHO OFF\r\nSET X=" + std::string(100, 'x') + "\r\n" + longLine(300) +
                              "\r\nECHO %X%%X%\r\nECHO %1%1\r\nECHO after\r\n");
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "LONG " + std::string(70, 'y')).output),
            std::string(122, 'x') + "\n" + std::string(122, 'x') + "\n" + std::string(122, 'y') +
                "\nafter\n");

  // The same for a typed line, however long.
  cmd::testing::Run typed;
  typed.env = {{"TALLYFORGE_DRIVES", "C=" + drive.path()}};
  typed.cwd = drive.path();
  typed.input = longLine(1 << 20) + "\nECHO after\nEXIT\n";
  o = cmd::testing::runProgram(cmd::testing::commandCom(), typed);
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.output.find("Line too long\r\n" + std::string(122, 'x') + "\r\n"), std::string::npos);
  EXPECT_NE(o.output.find("after"), std::string::npos);

  // CALL without end.
  drive.write("DEEP.BAT", "@ECHO OFF\r\nCALL DEEP\r\n");
  drive.write("TOP.BAT", "@ECHO OFF\r\nCALL DEEP\r\nECHO back on top\r\n");
  o = cmd::testing::runLine(drive, "TOP");
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(lf(o.output), "Batch files nested too deeply\nback on top\n");
}

// A redirection onto the file the command reads would feed it for ever (">>") or empty it before
// it is read (">"): refused, by the file's identity, whatever name reaches it.
TEST_F(DosRulesTest, RedirectionOntoTheFileReadIsRefused) {
  const std::string text = "precious\r\n";
  drive.write("A.TXT", text);
  drive.write("SUB.BAT", "@ECHO in sub\r\n");
  ASSERT_EQ(::symlink("A.TXT", (drive.path() + "/LINK.TXT").c_str()), 0);
  ASSERT_EQ(::link((drive.path() + "/A.TXT").c_str(), (drive.path() + "/HARD.TXT").c_str()), 0);
  const char* refused[] = {
      "TYPE A.TXT >> A.TXT",
      "TYPE A.TXT > A.TXT",
      "TYPE a.txt >> LINK.TXT",
      "TYPE HARD.TXT > A.TXT",
      "COPY A.TXT CON >> A.TXT",
      "COPY *.TXT CON > HARD.TXT",
      "COPY A.TXT B.TXT > A.TXT",
      "TYPE A.TXT | cat >> A.TXT",
      "cat < A.TXT > A.TXT",
      "IF EXIST A.TXT TYPE A.TXT > A.TXT",
      "CALL SUB > SUB.BAT",
      "FOR %F IN (A.TXT) DO @TYPE %F >> A.TXT",
      "COMMAND /C TYPE A.TXT >> A.TXT",
  };
  for (const char* line : refused) {
    cmd::testing::Run run;
    run.args = {"/C", line};
    run.env = {{"TALLYFORGE_DRIVES", "C=" + drive.path()}};
    run.cwd = drive.path();
    run.file_size_limit = 1 << 20;  // a regression ends at a full disk, not at the machine's
    cmd::testing::Outcome o = cmd::testing::runProgram(cmd::testing::commandCom(), run);
    EXPECT_NE(lf(o.output).find("Content of destination lost before copy\n"), std::string::npos)
        << line << ": " << o.output;
    EXPECT_EQ(o.exit_code, 1) << line;
    EXPECT_EQ(drive.read("A.TXT"), text) << line;
    EXPECT_EQ(drive.read("SUB.BAT"), "@ECHO in sub\r\n") << line;
    EXPECT_FALSE(drive.exists("B.TXT")) << line;
  }
  // Another file, or a device, is no such case.
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "TYPE A.TXT >> B.TXT").output), "");
  EXPECT_EQ(drive.read("B.TXT"), text);
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "TYPE A.TXT > NUL").output), "");
}

// One line that starts the interpreter from within itself nests it, process inside process:
// it stops at DOS's limit with DOS's message instead of filling the machine's process table.
TEST_F(DosRulesTest, InterpretersInsideInterpretersStopAtALimit) {
  ASSERT_EQ(::chmod(drive.path().c_str(), 0755), 0);  // the limited run may be another user
  const char* lines[] = {"TYPE SELF.BAT | COMMAND.COM", "COMMAND /C SELF"};
  for (const char* line : lines) {
    drive.write("SELF.BAT", dosText(std::string("@ECHO OFF\nECHO nested\n") + line + "\n"));
    cmd::testing::Run run;
    run.args = {"/C", "SELF"};
    run.env = {{"TALLYFORGE_DRIVES", "C=" + drive.path()}};
    run.cwd = drive.path();
    run.process_limit = 200;  // a regression runs into this, not into the machine's
    cmd::testing::Outcome o = cmd::testing::runProgram(cmd::testing::commandCom(), run);
    std::string out = lf(o.output);
    size_t levels = 0, refusals = 0;
    for (size_t at = 0; (at = out.find("nested\n", at)) != std::string::npos; ++at) ++levels;
    for (size_t at = 0; (at = out.find("Insufficient memory\n", at)) != std::string::npos; ++at)
      ++refusals;
    EXPECT_EQ(levels, 32u) << line << ": " << out;
    EXPECT_EQ(refusals, 1u) << line << ": " << out;
    EXPECT_EQ(o.signal, 0) << line;
    EXPECT_EQ(out.find("Unable to start"), std::string::npos) << "the limit was ours: " << out;
  }
}

// Runs COMMAND.COM /C `line` under a file size limit of 2 KiB: writes beyond it fail as they
// would on a full disk.
cmd::testing::Outcome runWithFullDisk(const cmd::testing::TempFolder& drive,
                                      const std::string& line) {
  cmd::testing::Run run;
  run.args = {"-c", "ulimit -f 4; exec \"$0\" /C \"$1\"", cmd::testing::commandCom(), line};
  run.env = {{"TALLYFORGE_DRIVES", "C=" + drive.path()}};
  run.cwd = drive.path();
  return cmd::testing::runProgram("/bin/sh", run);
}

TEST_F(DosRulesTest, AFullDiskLosesNothingAndIsReported) {
  drive.write("BIG.TXT", std::string(64 << 10, 'b'));
  drive.write("OLD.TXT", "the old file");
  cmd::testing::Outcome o = runWithFullDisk(drive, "COPY BIG.TXT OLD.TXT");
  EXPECT_EQ(lf(o.output), "Insufficient disk space\n        0 file(s) copied\n");
  EXPECT_EQ(drive.read("OLD.TXT"), "the old file") << "the target is whole";
  EXPECT_EQ(treeOf(drive.path()).size(), 2u) << "no temporary file is left";

  // A copy onto a link replaces the file behind it and keeps the link.
  ASSERT_EQ(::symlink("OLD.TXT", (drive.path() + "/LINK.TXT").c_str()), 0);
  drive.write("SMALL.TXT", "new");
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "COPY SMALL.TXT LINK.TXT").output),
            "        1 file(s) copied\n");
  EXPECT_TRUE(std::filesystem::is_symlink(drive.path() + "/LINK.TXT"));
  EXPECT_EQ(drive.read("OLD.TXT"), "new");

  drive.write("T.BAT",
              "@ECHO OFF\r\nTYPE BIG.TXT > OUT.TXT\r\nIF ERRORLEVEL 1 ECHO failed\r\n"
              "ECHO small > OK.TXT\r\n");
  o = runWithFullDisk(drive, "T");
  EXPECT_EQ(lf(o.output), "Insufficient disk space\nfailed\n") << "what fits is no failure";
  EXPECT_EQ(drive.read("OK.TXT"), "small \r\n");
}

TEST_F(DosRulesTest, CommandTailEndsAtCarriageReturn) {
  // A one-key answer put into the line: Enter as CR ends it, as DOS's command tail did.
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "ECHO a\r:/F").output), "a\n");
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "ECHO a\rb").output), "a\n");
}

TEST_F(DosRulesTest, SlashDLooksForDosProgramsOnly) {
  auto runD = [&](const std::string& line) {
    cmd::testing::Run run;
    run.args = {"/D", "/C", line};
    run.env = {{"TALLYFORGE_DRIVES", "C=" + drive.path()}};
    run.cwd = drive.path();
    return cmd::testing::runProgram(cmd::testing::commandCom(), run);
  };
  // No PRINTF.BAT: the host's own program of that name is not started.
  cmd::testing::Outcome o = runD("printf");
  EXPECT_EQ(lf(o.output), "Bad command or file name\n");
  EXPECT_EQ(o.exit_code, 127);
  EXPECT_EQ(lf(cmd::testing::runLine(drive, "printf host").output), "host") << "without /D it runs";
  // The user's batch file runs, and may start host programs itself.
  drive.write("SS.BAT", "@ECHO OFF\r\nECHO the user's own\r\nprintf host\r\n");
  o = runD("ss");
  EXPECT_EQ(lf(o.output), "the user's own\nhost");
  EXPECT_EQ(o.exit_code, 0);
}

// A name holding ESC [ 7 m must never steer the terminal: every built-in that shows a name
// shows its control bytes as their PC glyphs (ESC as ←).
TEST_F(DosRulesTest, ControlBytesOfNamesShowAsGlyphs) {
  const std::string name = "A\x1b[7mB.TXT";
  const std::string shown = "A\xe2\x86\x90[7mB.TXT";
  const std::string alias = dos::aliasOf(name);
  drive.write(name, "x");
  drive.makeFolder("D\x1b[2J");
  struct Case {
    std::string line;
    std::string expected_part;
  } cases[] = {
      // Listed and handed on under its alias, which holds no control byte.
      {"DIR", alias.substr(0, 8) + " TXT"},
      {"COPY A*.TXT CON", alias},
      {"DEL /P A*.TXT", alias + ",    Delete (Y/N)? n"},
      {"FOR %F IN (A*.TXT) DO REM %F", "C:\\>REM " + alias},
      {"TYPE " + name, "x"},  // typed in full it is reached
  };
  for (const Case& c : cases) {
    std::string out = cmd::testing::runLine(drive, c.line, "n\n").output;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.line << ": " << out;
    EXPECT_NE(out.find(c.expected_part), std::string::npos) << c.line << ": " << out;
  }
  // A batch line shown with ECHO ON, its parameter a name.
  drive.write("SHOW.BAT", "REM %1\r\n");
  drive.write("OUTER.BAT", "@CALL SHOW " + name + "\r\n");
  std::string shown_line = cmd::testing::runLine(drive, "OUTER").output;
  EXPECT_EQ(shown_line, "\r\nC:\\>REM " + shown + "\r\n");
  // The prompt's $P in such a folder, and CD's answer there: the folder's alias.
  drive.write("T.BAT", "@CD D\x1b[2J\r\nCD\r\n");
  std::string out = cmd::testing::runLine(drive, "T").output;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  const std::string folder = "C:\\" + dos::aliasOf("D\x1b[2J");
  EXPECT_NE(out.find(folder + ">CD\r\n" + folder + "\r\n"), std::string::npos) << out;
}

}  // namespace
