// PKZIP, PKUNZIP and ZIP2EXE run as real processes, with C: mapped to a temporary folder, and
// checked against Info-ZIP's zip/unzip and libarchive's bsdtar.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <sstream>

#include "test_support.h"
#include "tests/support/pty.h"

using namespace zipkit::testing;

namespace {

class Tools : public ::testing::Test {
 protected:
  RunResult dos(const std::string& program, std::vector<std::string> args,
                const std::string& cwd = "", const std::string& input = "",
                uint64_t file_size_limit = 0) {
    args.insert(args.begin(), dosProgram(program));
    RunOptions options;
    options.cwd = cwd.empty() ? dir_.path() : cwd;
    options.env = {{"TALLYFORGE_DRIVES", "C=" + dir_.path()}};
    options.input = input;
    options.file_size_limit = file_size_limit;
    return run(args, options);
  }
  std::string at(const std::string& name) const { return dir_ / name; }

  // The sample tree: stored (incompressible), deflated and empty files, nested folders,
  // mixed-case and long names.
  void makeTree(const std::string& root) {
    writeFile(at(root + "/README.TXT"), textData(30000, 1));
    writeFile(at(root + "/photo.bin"), randomData(7000, 2));
    writeFile(at(root + "/EMPTY.DAT"), "");
    writeFile(at(root + "/Src/Lib/MiXeD.CaSe.c"), textData(4000, 3));
    writeFile(at(root + "/Src/A long file name, with spaces.text"), textData(900, 4));
  }

  TempDir dir_;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(Tools, InstructionsFitTheScreen) {
  for (const char* program : {"PKZIP.EXE", "PKUNZIP.EXE", "ZIP2EXE.EXE"}) {
    RunResult shown = dos(program, {});
    EXPECT_EQ(shown.status, 0) << program;
    std::vector<std::string> text = lines(shown.output);
    EXPECT_GT(text.size(), 5u) << program;
    EXPECT_LE(text.size(), 23u) << program;
    for (const std::string& line : text) EXPECT_LE(line.size(), 80u) << program << ": " << line;
    EXPECT_EQ(dos(program, {"/?"}).output, shown.output) << program;  // DOS's way to ask
  }
}

TEST_F(Tools, ArchiveRoundTripsWithThePeers) {
  makeTree("WORK");
  RunResult made = dos("PKZIP.EXE", {"-rp", "C:\\ARC\\BACKUP", "*.*"}, at("WORK"));
  EXPECT_EQ(made.status, 9) << made.output;  // C:\ARC does not exist yet
  EXPECT_TRUE(contains(made.output, "Path not found")) << made.output;
  mkdir(at("ARC").c_str(), 0755);
  made = dos("PKZIP.EXE", {"-rp", "C:\\ARC\\BACKUP", "*.*"}, at("WORK"));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(contains(made.output, "Adding: Src/Lib/MiXeD.CaSe.c"));
  ASSERT_TRUE(exists(at("ARC/BACKUP.ZIP")));  // .ZIP added to a name without extension

  EXPECT_EQ(run({"unzip", "-tq", at("ARC/BACKUP.ZIP")}).status, 0);
  RunResult listed = run({"bsdtar", "-tf", at("ARC/BACKUP.ZIP")});
  EXPECT_EQ(listed.status, 0);
  EXPECT_TRUE(contains(listed.output, "Src/A long file name, with spaces.text\n"));

  // Lower-case DOS names reach the upper-case folder; -d keeps the folders.
  RunResult out = dos("PKUNZIP.EXE", {"-d", "c:\\arc\\backup.zip", "C:\\OUT\\"});
  ASSERT_EQ(out.status, 0) << out.output;
  RunResult same = run({"diff", "-r", at("WORK"), at("OUT")});
  EXPECT_EQ(same.status, 0) << same.output;

  RunResult tested = dos("PKUNZIP.EXE", {"-t", "C:\\ARC\\BACKUP"});
  EXPECT_EQ(tested.status, 0) << tested.output;
  EXPECT_TRUE(contains(tested.output, "Testing: README.TXT  OK"));

  RunResult view = dos("PKUNZIP.EXE", {"-v", "C:\\ARC\\BACKUP.ZIP"});
  EXPECT_EQ(view.status, 0);
  EXPECT_TRUE(contains(view.output,
                       "    Length  Method      Size  Ratio   Date    Time    CRC-32  Attr  Name"));
  EXPECT_TRUE(contains(view.output, "  Stored       7000   0%  "));
  EXPECT_TRUE(contains(view.output, "  DeflatN  "));
  std::vector<std::string> view_lines = lines(view.output);
  ASSERT_FALSE(view_lines.empty());
  EXPECT_TRUE(view_lines.back().ends_with(" 5")) << view_lines.back();  // the file count
}

TEST_F(Tools, InfoZipArchiveExtractsByteIdentical) {
  makeTree("SRC");
  // -n .bin stores the incompressible file, so both methods are read.
  RunResult made = run({"sh", "-c", "cd '" + at("SRC") + "' && zip -q -r -n .bin ../theirs.zip ."});
  ASSERT_EQ(made.status, 0) << made.output;
  RunResult out = dos("PKUNZIP.EXE", {"-d", "THEIRS", "C:\\COPY\\"});
  ASSERT_EQ(out.status, 0) << out.output;
  EXPECT_EQ(run({"diff", "-r", at("SRC"), at("COPY")}).status, 0);

  // Without -d the folders are dropped; a spec picks entries by wildcard.
  out = dos("PKUNZIP.EXE", {"THEIRS", "C:\\FLAT\\", "*.c"});
  ASSERT_EQ(out.status, 0) << out.output;
  EXPECT_EQ(listTree(at("FLAT")), std::vector<std::string>{"MiXeD.CaSe.c"});

  // bsdtar's archive of "." begins with the entry "./", the target folder itself: nothing to do.
  made = run({"sh", "-c", "cd '" + at("SRC") + "' && bsdtar --format zip -cf ../bsd.zip ."});
  ASSERT_EQ(made.status, 0) << made.output;
  out = dos("PKUNZIP.EXE", {"-d", "BSD", "C:\\BSD\\"});
  EXPECT_EQ(out.status, 0) << out.output;
  EXPECT_EQ(run({"diff", "-r", at("SRC"), at("BSD")}).status, 0);
}

TEST_F(Tools, MoveDeletesOriginalsOnlyAfterTheArchiveIsWritten) {
  writeFile(at("TEMP#/ONE.TXT"), textData(5000, 5));
  writeFile(at("TEMP#/TWO.BIN"), randomData(3000, 6));
  RunResult moved = dos("PKZIP.EXE", {"-m", "C:\\NEW.ZIP", "C:\\TEMP#\\*.*"});
  ASSERT_EQ(moved.status, 0) << moved.output;
  EXPECT_TRUE(listTree(at("TEMP#")).empty());
  EXPECT_EQ(run({"unzip", "-tq", at("NEW.ZIP")}).status, 0);
  RunResult names = run({"unzip", "-Z1", at("NEW.ZIP")});
  EXPECT_EQ(names.output, "ONE.TXT\nTWO.BIN\n");
  // A read-only original goes into the archive but stays, as DOS would not delete it.
  writeFile(at("TEMP#/KEEP.TXT"), "protected");
  chmod(at("TEMP#/KEEP.TXT").c_str(), 0444);
  RunResult kept = dos("PKZIP.EXE", {"-m", "C:\\NEW.ZIP", "C:\\TEMP#\\*.*"});
  EXPECT_EQ(kept.status, 1) << kept.output;
  EXPECT_TRUE(contains(kept.output, "KEEP.TXT is read-only, not deleted")) << kept.output;
  EXPECT_EQ(readFile(at("TEMP#/KEEP.TXT")), "protected");
  EXPECT_EQ(run({"unzip", "-p", at("NEW.ZIP"), "KEEP.TXT"}).output, "protected");

  // -r without -p: a second file of the same name cannot go in; it is named and stays.
  writeFile(at("R/N.TXT"), "top");
  writeFile(at("R/SUB/N.TXT"), "below");
  RunResult flat = dos("PKZIP.EXE", {"-mr", "C:\\R.ZIP", "C:\\R\\*.*"});
  EXPECT_EQ(flat.status, 1) << flat.output;
  EXPECT_TRUE(contains(flat.output, "C:\\R\\SUB\\N.TXT left out")) << flat.output;
  EXPECT_EQ(readFile(at("R/SUB/N.TXT")), "below");
  EXPECT_EQ(run({"unzip", "-p", at("R.ZIP"), "N.TXT"}).output, "top");
}

TEST_F(Tools, FullDiskLeavesArchiveAndOriginalsAsTheyWere) {
  writeFile(at("A.TXT"), textData(2000, 7));
  ASSERT_EQ(dos("PKZIP.EXE", {"OLD", "A.TXT"}).status, 0);
  std::string before = readFile(at("OLD.ZIP"));
  writeFile(at("BIG.BIN"), randomData(400000, 8));
  // The child may write files of at most 64 KiB: the new archive cannot be finished.
  RunResult full = dos("PKZIP.EXE", {"-m", "OLD", "BIG.BIN", "A.TXT"}, "", "", 65536);
  EXPECT_EQ(full.status, 5) << full.output;
  EXPECT_TRUE(contains(full.output, "Disk full")) << full.output;
  EXPECT_EQ(readFile(at("OLD.ZIP")), before);
  EXPECT_EQ(readFile(at("BIG.BIN")), randomData(400000, 8));
  EXPECT_EQ(readFile(at("A.TXT")), textData(2000, 7));
  EXPECT_EQ(listTree(dir_.path()),
            (std::vector<std::string>{"A.TXT", "BIG.BIN", "OLD.ZIP"}));  // no temporary left

  // Extraction onto a full disk stops with the same status and leaves no partial file.
  ASSERT_EQ(dos("PKZIP.EXE", {"-e0", "STORED", "BIG.BIN"}).status, 0);
  RunResult no_room = dos("PKUNZIP.EXE", {"STORED", "C:\\OUT\\"}, "", "", 65536);
  EXPECT_EQ(no_room.status, 5) << no_room.output;
  EXPECT_TRUE(contains(no_room.output, "Disk full")) << no_room.output;
  EXPECT_TRUE(listTree(at("OUT")).empty());

  // An unreadable file stops the update the same way.
  writeFile(at("SECRET.TXT"), "x");
  chmod(at("SECRET.TXT").c_str(), 0);
  if (getuid() != 0) {
    RunResult unreadable = dos("PKZIP.EXE", {"-m", "OLD", "*.TXT"});
    EXPECT_EQ(unreadable.status, 4) << unreadable.output;
    EXPECT_EQ(readFile(at("OLD.ZIP")), before);
    EXPECT_TRUE(exists(at("A.TXT")));
  }
}

TEST_F(Tools, UpdateFreshenAndDelete) {
  writeFile(at("A.TXT"), "first a");
  writeFile(at("B.TXT"), "first b");
  struct timeval old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimes(at("A.TXT").c_str(), old_times);
  utimes(at("B.TXT").c_str(), old_times);
  ASSERT_EQ(dos("PKZIP.EXE", {"/a", "U.ZIP", "A.TXT", "B.TXT"}).status, 0);

  writeFile(at("A.TXT"), "second a");  // newer now
  writeFile(at("C.TXT"), "new c");
  RunResult fresh = dos("PKZIP.EXE", {"-f", "U.ZIP", "*.TXT"});
  ASSERT_EQ(fresh.status, 0) << fresh.output;
  EXPECT_TRUE(contains(fresh.output, "Freshening: A.TXT"));
  EXPECT_FALSE(contains(fresh.output, "B.TXT"));
  EXPECT_EQ(run({"unzip", "-Z1", at("U.ZIP")}).output, "A.TXT\nB.TXT\n");
  EXPECT_EQ(run({"unzip", "-p", at("U.ZIP"), "A.TXT"}).output, "second a");

  RunResult update = dos("PKZIP.EXE", {"-u", "U.ZIP", "*.TXT"});
  ASSERT_EQ(update.status, 0) << update.output;
  EXPECT_EQ(run({"unzip", "-Z1", at("U.ZIP")}).output, "A.TXT\nB.TXT\nC.TXT\n");

  RunResult deleted = dos("PKZIP.EXE", {"-d", "U.ZIP", "b.txt"});
  ASSERT_EQ(deleted.status, 0) << deleted.output;
  EXPECT_EQ(run({"unzip", "-Z1", at("U.ZIP")}).output, "A.TXT\nC.TXT\n");
  EXPECT_EQ(dos("PKZIP.EXE", {"-d", "U.ZIP", "NONE.*"}).status, 11);
  EXPECT_EQ(run({"unzip", "-tq", at("U.ZIP")}).status, 0);

  // No files named: *.*, which must not take in the archive itself.
  RunResult all = dos("PKZIP.EXE", {"U"});
  ASSERT_EQ(all.status, 0) << all.output;
  EXPECT_EQ(run({"unzip", "-Z1", at("U.ZIP")}).output, "A.TXT\nC.TXT\nB.TXT\n");
}

TEST_F(Tools, OverwriteQuestion) {
  writeFile(at("SRC/F.TXT"), "from the archive");
  ASSERT_EQ(dos("PKZIP.EXE", {"Q.ZIP", "SRC\\F.TXT"}).status, 0);
  struct Case {
    std::string input;
    std::vector<std::string> options;
    std::string kept;          // F.TXT afterwards
    std::string renamed_file;  // a file the answer made, or ""
  };
  std::vector<Case> cases = {
      {"n\n", {}, "mine", ""},
      {"", {}, "mine", ""},  // no answer at all: keep
      {"y\n", {}, "from the archive", ""},
      {"r\nOTHER.TXT\n", {}, "mine", "OTHER.TXT"},
      {"", {"-o"}, "from the archive", ""},
  };
  for (const Case& c : cases) {
    TempDir target;
    writeFile(target / "F.TXT", "mine");
    std::vector<std::string> args = {dosProgram("PKUNZIP.EXE")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"C:\\Q.ZIP", "D:\\"});
    RunOptions options;
    options.env = {{"TALLYFORGE_DRIVES", "C=" + dir_.path() + ";D=" + target.path()}};
    options.input = c.input;
    RunResult result = run(args, options);
    EXPECT_EQ(result.status, 0) << c.input << result.output;
    EXPECT_EQ(readFile(target / "F.TXT"), c.kept) << c.input;
    if (!c.renamed_file.empty()) {
      EXPECT_EQ(readFile(target / c.renamed_file), "from the archive");
    }
    if (c.options.empty()) {
      EXPECT_TRUE(contains(result.output, "already exists.  Overwrite (y/n/a/r)?"));
    }
  }
}

// At a terminal the question takes one key, as on DOS: "y" alone replaces the file, and Ctrl-C
// still ends the program, with the terminal back in line mode whichever way it ends.
TEST_F(Tools, OverwriteQuestionTakesOneKeyAtATerminal) {
  writeFile(at("SRC/F.TXT"), "from the archive");
  ASSERT_EQ(dos("PKZIP.EXE", {"Q.ZIP", "SRC\\F.TXT"}).status, 0);
  const std::string prompt = "F.TXT already exists.  Overwrite (y/n/a/r)? ";
  struct Case {
    std::string keys;
    int status;
    std::string kept;
  };
  // Ctrl-D ends the input as it does for a line: the file is kept.
  for (const Case& c : {Case{"y", 0, "from the archive"}, Case{"\x03", 128 + SIGINT, "mine"},
                        Case{"\x04", 0, "mine"}}) {
    TempDir target;
    writeFile(target / "F.TXT", "mine");
    tf::support::PtyRun result = tf::support::runAtTerminal(
        {dosProgram("PKUNZIP.EXE"), "C:\\Q.ZIP", "D:\\"},
        {{"TALLYFORGE_DRIVES", "C=" + dir_.path() + ";D=" + target.path()}}, "", prompt, c.keys);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_EQ(readFile(target / "F.TXT"), c.kept);
    EXPECT_TRUE(result.line_mode_back);
    if (c.keys == "y") {
      EXPECT_TRUE(contains(result.output, prompt + "y\r\n")) << result.output;
    }
  }
}

TEST_F(Tools, ErrorsHaveMessagesAndStatus) {
  writeFile(at("NOTZIP.ZIP"), "this is no archive at all, just some text");
  writeFile(at("A.TXT"), "a");
  ASSERT_EQ(dos("PKZIP.EXE", {"GOOD", "A.TXT"}).status, 0);
  std::string good = readFile(at("GOOD.ZIP"));
  std::string damaged = good;
  damaged[30 + 5] ^= 0x20;  // the stored byte of A.TXT, after its 30-byte header and name
  writeFile(at("BAD.ZIP"), damaged);
  writeFile(at("CUT.ZIP"), good.substr(0, good.size() - 10));

  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  std::vector<Case> cases = {
      {"PKUNZIP.EXE", {"MISSING"}, 9, "Archive not found: MISSING.ZIP"},
      {"PKUNZIP.EXE", {"NOTZIP"}, 3, "Not a ZIP file"},
      {"PKUNZIP.EXE", {"CUT", "C:\\X\\"}, 3, "ZIP"},
      {"PKUNZIP.EXE", {"-t", "BAD"}, 2, "Warning!"},
      {"PKUNZIP.EXE", {"BAD", "C:\\X\\"}, 2, "damaged"},
      {"PKUNZIP.EXE", {"GOOD", "NOSUCH.*"}, 11, "No file(s) matched"},
      {"PKUNZIP.EXE", {"GOOD", "C:\\NEWDIR"}, 11, "end a new output folder with \\"},
      {"PKZIP.EXE", {"GOOD", "NOSUCH.*"}, 11, "No files matched"},
      {"PKZIP.EXE", {"NOTZIP", "A.TXT"}, 3, "Not a ZIP file"},
      {"PKZIP.EXE", {"-f", "MISSING", "A.TXT"}, 9, "Archive not found: C:\\MISSING.ZIP"},
      {"PKZIP.EXE", {"-q", "GOOD"}, 10, "Unknown option"},
      {"ZIP2EXE.EXE", {"MISSING"}, 9, "Archive not found"},
  };
  for (const Case& c : cases) {
    RunResult result = dos(c.program, c.args);
    EXPECT_EQ(result.status, c.status) << c.program << " " << c.args[0] << ": " << result.output;
    EXPECT_TRUE(contains(result.output, c.message))
        << c.program << " " << c.args[0] << ": " << result.output;
  }
  EXPECT_EQ(readFile(at("NOTZIP.ZIP")), "this is no archive at all, just some text");

  // A read-only archive is not changed, as DOS would not let it be.
  writeFile(at("RO.ZIP"), good);
  chmod(at("RO.ZIP").c_str(), 0444);
  RunResult ro = dos("PKZIP.EXE", {"RO", "NOTZIP.ZIP"});
  EXPECT_EQ(ro.status, 4) << ro.output;
  EXPECT_TRUE(contains(ro.output, "read-only")) << ro.output;
  EXPECT_EQ(dos("PKZIP.EXE", {"-d", "RO", "A.TXT"}).status, 4);
  EXPECT_EQ(readFile(at("RO.ZIP")), good);
  EXPECT_EQ(dos("PKUNZIP.EXE", {"-t", "RO"}).status, 0);
  EXPECT_FALSE(exists(at("X/A.TXT")));  // the damaged entry left no partial file
}

TEST_F(Tools, HostileArchivesAreRefusedCleanly) {
  const uint16_t unix_host = 3 << 8 | 20;
  writeFile(at("H.ZIP"), craftArchive({
                             {"../../escape.txt", "x"},
                             {"/tmp/absolute.txt", "x"},
                             {"D:\\drive.txt", "x"},
                             {"link", "/etc/passwd", unix_host, 0120777u << 16},
                             {"link/inside.txt", "x"},
                             {"SAFE/OK.TXT", "fine"},
                         }));
  RunResult out = dos("PKUNZIP.EXE", {"-d", "H", "C:\\T\\"});
  EXPECT_EQ(out.status, 1) << out.output;
  EXPECT_TRUE(contains(out.output, "parent folder")) << out.output;
  // Rooted names land inside the target, as unzip puts them, with a note.
  EXPECT_TRUE(contains(out.output, "/tmp/absolute.txt: leading / removed")) << out.output;
  EXPECT_TRUE(contains(out.output, "D:\\drive.txt: drive letter D: removed")) << out.output;
  EXPECT_TRUE(contains(out.output, "symbolic link")) << out.output;
  EXPECT_EQ(readFile(at("T/SAFE/OK.TXT")), "fine");
  EXPECT_EQ(
      listTree(dir_.path()),
      (std::vector<std::string>{"H.ZIP", "T", "T/SAFE", "T/SAFE/OK.TXT", "T/drive.txt", "T/link",
                                "T/link/inside.txt", "T/tmp", "T/tmp/absolute.txt"}));
  struct stat st {};
  ASSERT_EQ(lstat(at("T/link").c_str(), &st), 0);
  EXPECT_FALSE(S_ISLNK(st.st_mode));

  // Terminal escapes in names are never printed.
  writeFile(at("E.ZIP"), craftArchive({{"bad\x1b]0;title\x07name.txt", "x"}}));
  RunResult view = dos("PKUNZIP.EXE", {"-v", "E"});
  EXPECT_EQ(view.status, 0);
  EXPECT_FALSE(contains(view.output, "\x1b"));
}

TEST_F(Tools, SelfExtractorRunsForReal) {
  makeTree("PACK");
  ASSERT_EQ(dos("PKZIP.EXE", {"-rp", "C:\\BACKUP", "*.*"}, at("PACK")).status, 0);
  RunResult made = dos("ZIP2EXE.EXE", {"backup"});
  ASSERT_EQ(made.status, 0) << made.output;
  ASSERT_TRUE(exists(at("BACKUP.EXE")));
  struct stat st {};
  ASSERT_EQ(stat(at("BACKUP.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(run({"unzip", "-tq", at("BACKUP.EXE")}).status, 0);  // offsets adjusted

  TempDir elsewhere;
  RunOptions options;
  options.cwd = elsewhere.path();
  RunResult unpacked = run({at("BACKUP.EXE")}, options);
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  EXPECT_EQ(run({"diff", "-r", at("PACK"), elsewhere.path()}).status, 0);

  RunResult into = run({at("BACKUP.EXE"), elsewhere / "sub/folder"});
  ASSERT_EQ(into.status, 0) << into.output;
  EXPECT_EQ(readFile(elsewhere / "sub/folder/README.TXT"), textData(30000, 1));
  EXPECT_EQ(run({at("BACKUP.EXE"), "-t"}).status, 0);
  // The DOS way of writing a switch is a switch too, never a folder at the root of the host.
  RunResult slash = run({at("BACKUP.EXE"), "/T"});
  EXPECT_EQ(slash.status, 0) << slash.output;
  EXPECT_TRUE(contains(slash.output, "No errors detected")) << slash.output;
  EXPECT_TRUE(contains(run({at("BACKUP.EXE"), "/?"}).output, "-o")) << "help";
  EXPECT_TRUE(contains(run({at("BACKUP.EXE"), "-v"}).output, "Src/Lib/MiXeD.CaSe.c"));

  // Adding to or deleting from the program would drop its stub: refused, the program kept.
  std::string program = readFile(at("BACKUP.EXE"));
  RunResult added = dos("PKZIP.EXE", {"BACKUP.EXE", "C:\\PACK\\README.TXT"});
  EXPECT_EQ(added.status, 3) << added.output;
  EXPECT_TRUE(contains(added.output, "self-extracting")) << added.output;
  EXPECT_EQ(dos("PKZIP.EXE", {"-d", "BACKUP.EXE", "*.*"}).status, 3);
  EXPECT_EQ(readFile(at("BACKUP.EXE")), program);
  EXPECT_EQ(dos("PKZIP.EXE", {"-v", "BACKUP.EXE"}).status, 0);
  EXPECT_EQ(dos("ZIP2EXE.EXE", {"BACKUP.EXE"}).status, 3);  // a second stub would nest
  EXPECT_EQ(readFile(at("BACKUP.EXE")), program);
}

TEST_F(Tools, ConversionCommandLines) {
  // What the shell's Convert runs: extract into TEMP#, then move everything into the new archive.
  writeFile(at("ARC/SRC/ONE.TXT"), textData(1000, 9));
  writeFile(at("ARC/SRC/TWO.TXT"), textData(2000, 10));
  ASSERT_EQ(dos("PKZIP.EXE", {"C:\\ARC\\OLD", "C:\\ARC\\SRC\\*.*"}).status, 0);
  ASSERT_EQ(dos("PKUNZIP.EXE", {"C:\\ARC\\OLD", "C:\\ARC\\TEMP#\\"}).status, 0);
  RunResult packed = dos("PKZIP.EXE", {"-m", "C:\\ARC\\NEW.ZIP", "C:\\ARC\\TEMP#\\*.*"});
  ASSERT_EQ(packed.status, 0) << packed.output;
  EXPECT_TRUE(listTree(at("ARC/TEMP#")).empty());
  EXPECT_EQ(run({"unzip", "-Z1", at("ARC/NEW.ZIP")}).output, "ONE.TXT\nTWO.TXT\n");
}

}  // namespace

namespace {

// An archive followed by padding: unzip reads a little more of it than a comment could fill
// (64 KiB), bsdtar any amount; so do we, through the whole file if need be, and the flag bits
// of the directory are still read.
TEST_F(Tools, PaddingAfterTheArchiveIsPassedOver) {
  makeTree("SRC");
  ASSERT_EQ(run({"sh", "-c", "cd '" + at("SRC") + "' && zip -qr -9 ../base.zip ."}).status, 0);
  const std::string base = readFile(at("base.zip"));
  struct Row {
    const char* what;
    std::string padding;
    bool unzip_reads;
  };
  const Row rows[] = {{"a block of zeros", std::string(4096, '\0'), true},
                      {"more zeros than an end record's reach", std::string(66000, '\0'), true},
                      {"a megabyte of noise", randomData(1 << 20, 7), false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile(at("PADDED.ZIP"), base + row.padding);
    RunResult listed = dos("PKUNZIP.EXE", {"-v", "PADDED"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_TRUE(contains(listed.output, "DeflatX")) << listed.output;  // -9 in the flag bits
    EXPECT_EQ(dos("PKUNZIP.EXE", {"-t", "PADDED"}).status, 0);
    run({"rm", "-rf", at("OUT")});
    RunResult out = dos("PKUNZIP.EXE", {"-d", "PADDED", "C:\\OUT\\"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(run({"diff", "-r", at("SRC"), at("OUT")}).status, 0);
    if (havePeer("bsdtar")) {
      EXPECT_EQ(run({"bsdtar", "-tf", at("PADDED.ZIP")}).status, 0);
    }
    if (havePeer("unzip")) {
      EXPECT_EQ(run({"unzip", "-tq", at("PADDED.ZIP")}).status == 0, row.unzip_reads);
    }
  }
  // Noise alone is still no archive.
  writeFile(at("NOISE.ZIP"), randomData(1 << 20, 8));
  RunResult noise = dos("PKUNZIP.EXE", {"-v", "NOISE"});
  EXPECT_NE(noise.status, 0);
  EXPECT_TRUE(contains(noise.output, "Not a ZIP file")) << noise.output;
}

// A Shift-JIS name from a Japanese DOS whose character 表 ends in the byte 0x5C, a backslash to
// CP437 readers. From a DOS-family system (by the "made by" field), such a name is read as
// Shift-JIS, one name: unzip would make a folder of the half before the byte, bsdtar keeps the
// raw bytes; we make 表.TXT. A backslash between names is still a folder separator there, and a
// name of other systems is read as before.
TEST_F(Tools, ShiftJisNamesStayWhole) {
  struct Row {
    const char* what;
    std::string stored;
    uint16_t made_by;
    std::vector<std::string> extracted;
  };
  const Row rows[] = {
      {"Shift-JIS from MS-DOS", "\x95\x5C.TXT", 0 << 8 | 20, {"表.TXT"}},
      {"Shift-JIS from Windows NT",
       "DOCS\\\x83\x5C\x83\x74\x83\x67.TXT",
       11 << 8 | 20,
       {"DOCS", "DOCS/ソフト.TXT"}},
      {"a DOS archiver's backslashes", "DIR\\FILE.TXT", 0 << 8 | 20, {"DIR", "DIR/FILE.TXT"}},
      {"CP437 before a backslash", "CAF\x82\\MENU.TXT", 0 << 8 | 20, {"CAFé", "CAFé/MENU.TXT"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RawEntry entry;
    entry.name = row.stored;
    entry.data = "two\n";
    entry.made_by = row.made_by;
    writeFile(at("JP.ZIP"), craftArchive({entry}));
    run({"rm", "-rf", at("OUT")});
    RunResult out = dos("PKUNZIP.EXE", {"-d", "JP", "C:\\OUT\\"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(listTree(at("OUT")), row.extracted);
  }
}

}  // namespace
