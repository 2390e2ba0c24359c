// LHARC.EXE run for real, with C: mapped to a temporary folder, and Debian's LZH tools as the
// judges: lhasa and bsdtar read what we write, we read what jlha writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "test_support.h"
#include "tests/support/pty.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/archive.h"
#include "utilities/lzh/format/header.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
using lzh::testing::readFile;
using lzh::testing::RunResult;
using lzh::testing::writeFile;

class Lharc : public ::testing::Test {
 protected:
  std::string dosDir() const { return tf::support::dosProgramsFolder(); }

  RunResult lharc(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), dosDir() + "/LHARC.EXE");
    return run(args, input);
  }
  RunResult run(const std::vector<std::string>& argv, const std::string& input = "",
                long size_limit = -1) {
    lzh::testing::RunOptions o;
    o.cwd = c_.path();
    o.env = {{"TALLYFORGE_DRIVES", "C=" + c_.path() + ";Z=" + dosDir()}, {"TZ", "UTC"}};
    o.input = input;
    if (size_limit >= 0) o.file_size_limit = static_cast<uint64_t>(size_limit);
    return lzh::testing::run(argv, o);
  }
  std::string c(const std::string& rel) const { return c_ / rel; }

  // A small tree of files of every kind that matters.
  void makeSource() {
    // Mixed case: lhasa lower-cases names that are all capitals.
    writeFile(c("SRC/Text.txt"), lzh::testing::textPayload(120000, 1));
    writeFile(c("SRC/Random.bin"), lzh::testing::randomPayload(30000, 2));
    writeFile(c("SRC/Empty.dat"), "");
    writeFile(c("SRC/One.txt"), "1");
    writeFile(c("SRC/Sub/Deep/Note.txt"), lzh::testing::textPayload(5000, 3));
    writeFile(c("SRC/Zeros.img"), std::string(300000, '\0'));  // blocks with one-symbol tables
  }

  // Every regular file below `a` is in `b` with the same bytes, and the other way round.
  static void expectSameTree(const std::string& a, const std::string& b) {
    size_t count = 0;
    for (const auto& e : fs::recursive_directory_iterator(a)) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), a).string();
      EXPECT_TRUE(lzh::testing::exists(b + "/" + rel)) << rel;
      EXPECT_TRUE(readFile(e.path().string()) == readFile(b + "/" + rel)) << rel;
      ++count;
    }
    size_t other = 0;
    for (const auto& e : fs::recursive_directory_iterator(b)) other += e.is_regular_file();
    EXPECT_EQ(count, other);
  }

  lzh::testing::TempDir c_;
};

TEST_F(Lharc, InstructionsFitOneScreen) {
  RunResult r = lharc({});
  EXPECT_EQ(r.status, 0);
  std::istringstream lines(r.output);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_GT(n, 10);
  EXPECT_LE(n, 23);
  EXPECT_EQ(lharc({"/?"}).output, r.output);  // DOS's way to ask
}

TEST_F(Lharc, BadCommandLinesAreRefused) {
  EXPECT_EQ(lharc({"q", "X"}).status, 2);
  EXPECT_EQ(lharc({"a", "/z", "X"}).status, 2);
  EXPECT_EQ(lharc({"l"}).status, 2);
  RunResult missing = lharc({"l", "C:\\NOWHERE"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("NOWHERE.LZH"), std::string::npos) << missing.output;
  // Another kind of archive is named for what it is not.
  writeFile(c("EMPTY.ZIP"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  RunResult other = lharc({"s", "C:\\EMPTY.ZIP"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.output.find("not an LZH archive"), std::string::npos) << other.output;
}

// Our archives, both header levels, read by lhasa, bsdtar and jlha byte for byte.
TEST_F(Lharc, PeersReadWhatWeWrite) {
  if (!lzh::testing::haveProgram("lhasa") || !lzh::testing::haveProgram("bsdtar"))
    GTEST_SKIP() << "lhasa and bsdtar are needed";
  makeSource();
  for (const char* level : {"/h1", "/h2"}) {
    SCOPED_TRACE(level);
    fs::remove_all(c("OUT"));
    fs::create_directories(c("OUT"));
    RunResult a = lharc({"a", "/xr", level, "C:\\OUT\\WORK", "C:\\SRC\\", "*.*"});
    ASSERT_EQ(a.status, 0) << a.output;
    std::string archive = c("OUT/WORK.LZH");
    RunResult t = run({"lhasa", "t", archive});
    EXPECT_EQ(t.status, 0) << t.output;
    fs::create_directories(c("LHASA"));
    EXPECT_EQ(run({"lhasa", "xw=" + c("LHASA"), archive}).status, 0);
    expectSameTree(c("SRC"), c("LHASA"));
    fs::create_directories(c("BSD"));
    RunResult b = run({"bsdtar", "-xf", archive, "-C", c("BSD")});
    EXPECT_EQ(b.status, 0) << b.output;
    expectSameTree(c("SRC"), c("BSD"));
    if (lzh::testing::haveProgram("jlha")) {
      fs::create_directories(c("JLHA"));
      lzh::testing::RunOptions o;
      o.cwd = c("JLHA");
      EXPECT_EQ(lzh::testing::run({"jlha", "x", archive}, o).status, 0);
      expectSameTree(c("SRC"), c("JLHA"));
      fs::remove_all(c("JLHA"));
    }
    // Our own reader agrees too.
    EXPECT_EQ(lharc({"t", "C:\\OUT\\WORK.LZH"}).status, 0);
    RunResult x = lharc({"x", "C:\\OUT\\WORK.LZH", "C:\\OURS\\"});
    EXPECT_EQ(x.status, 0) << x.output;
    expectSameTree(c("SRC"), c("OURS"));
    fs::remove_all(c("LHASA"));
    fs::remove_all(c("BSD"));
    fs::remove_all(c("OURS"));
  }
}

// Archives jlha makes at each level and with each method, read by us byte for byte.
TEST_F(Lharc, WeReadWhatJlhaWrites) {
  if (!lzh::testing::haveProgram("jlha")) GTEST_SKIP() << "jlha is needed";
  makeSource();
  for (const char* key : {"a0", "a1", "a2", "ao5", "ao6", "ao7", "az"}) {
    SCOPED_TRACE(key);
    fs::remove(c("J.LZH"));
    lzh::testing::RunOptions o;
    o.cwd = c("SRC");
    ASSERT_EQ(lzh::testing::run({"jlha", key, c("J.LZH"), "Text.txt", "Random.bin", "Empty.dat",
                                 "One.txt", "Sub/Deep/Note.txt", "Zeros.img"},
                                o)
                  .status,
              0);
    RunResult t = lharc({"t", "C:\\J.LZH"});
    EXPECT_EQ(t.status, 0) << t.output;
    fs::remove_all(c("X"));
    RunResult x = lharc({"x", "C:\\J.LZH", "C:\\X\\"});
    EXPECT_EQ(x.status, 0) << x.output;
    expectSameTree(c("SRC"), c("X"));
  }
}

TEST_F(Lharc, ListingColumns) {
  writeFile(c("A/NOTES.TXT"), std::string(1000, 'n'));
  writeFile(c("A/LONGER-NAME-THAN-14.TXT"), "short");
  timespec t[2] = {{1700000000, 0}, {1700000000, 0}};
  utimensat(AT_FDCWD, c("A/NOTES.TXT").c_str(), t, 0);
  utimensat(AT_FDCWD, c("A/LONGER-NAME-THAN-14.TXT").c_str(), t, 0);
  ASSERT_EQ(lharc({"a", "C:\\B.LZH", "C:\\A\\*.*"}).status, 0);
  RunResult l = lharc({"l", "C:\\B"});
  EXPECT_EQ(l.status, 0);
  const char* expected =
      "Listing of archive : 'C:\\B.LZH'\n"
      "\n"
      "  Name            Original      Packed  Ratio   Date     Time   Attr Type  CRC\n"
      "--------------  ----------  ---------- ------ -------- -------- ---- ----- ----\n"
      "LONGER-NAME-THAN-14.TXT\n"
      "                         5           5 100.0% 23-11-14 22:13:20 a--w -lh0- ";
  EXPECT_EQ(l.output.substr(0, std::string(expected).size()), expected) << l.output;
  EXPECT_NE(l.output.find("NOTES.TXT             1000          "), std::string::npos) << l.output;
  EXPECT_NE(l.output.find("   2 files            1005  "), std::string::npos) << l.output;

  // A ten-digit size keeps the columns in place (a header that claims it; no data is decoded).
  lzh::Header big;
  big.method = "-lh5-";
  big.original_size = 1234567890;
  big.packed_size = 4;
  big.path = "BIG.DAT";
  big.crc = 0xBEEF;
  big.has_crc = true;
  big.unix_time = 1700000000;
  std::string archive, error;
  ASSERT_TRUE(lzh::writeHeader(big, 2, archive, error)) << error;
  archive += std::string(4, '\0') + std::string(1, '\0');
  writeFile(c("BIG.LZH"), archive);
  RunResult v = lharc({"v", "C:\\BIG"});
  EXPECT_NE(v.output.find("\nBIG.DAT         1234567890           4   0.0% 23-11-14 22:13:20 "),
            std::string::npos)
      << v.output;
  EXPECT_NE(v.output.find(" -lh5- BEEF\n"), std::string::npos) << v.output;
  EXPECT_NE(v.output.find("\n   1 file       1234567890           4   0.0%\n"), std::string::npos)
      << v.output;
}

TEST_F(Lharc, UpdateFreshenDelete) {
  writeFile(c("W/A.TXT"), "first A");
  writeFile(c("W/B.TXT"), "first B");
  timespec old_time[2] = {{1600000000, 0}, {1600000000, 0}};
  utimensat(AT_FDCWD, c("W/A.TXT").c_str(), old_time, 0);
  utimensat(AT_FDCWD, c("W/B.TXT").c_str(), old_time, 0);
  ASSERT_EQ(lharc({"a", "C:\\U.LZH", "C:\\W\\A.TXT"}).status, 0);
  // f: only members already there, and only when newer.
  writeFile(c("W/A.TXT"), "second A");
  ASSERT_EQ(lharc({"f", "C:\\U.LZH", "C:\\W\\*.*"}).status, 0);
  RunResult p = lharc({"p", "/m", "C:\\U.LZH"});
  EXPECT_EQ(p.output, "second A");
  // u: adds the new B too.
  ASSERT_EQ(lharc({"u", "C:\\U.LZH", "C:\\W\\*.*"}).status, 0);
  EXPECT_EQ(lharc({"p", "/m", "C:\\U.LZH", "B.TXT"}).output, "first B");
  // d: removes one member, keeps the other.
  ASSERT_EQ(lharc({"d", "C:\\U.LZH", "a.txt"}).status, 0);
  EXPECT_EQ(lharc({"p", "/m", "C:\\U.LZH"}).output, "first B");
  EXPECT_EQ(lharc({"d", "C:\\U.LZH", "NONE.TXT"}).status, 1);
}

TEST_F(Lharc, MoveDeletesOriginalsOnlyAfterTheArchiveIsWritten) {
  writeFile(c("M/ONE.TXT"), lzh::testing::textPayload(50000, 5));
  writeFile(c("M/TWO.TXT"), lzh::testing::randomPayload(50000, 6));
  // Writing fails (file size limit): the originals stay, no archive appears.
  RunResult failed = run({dosDir() + "/LHARC.EXE", "m", "C:\\MOVED.LZH", "C:\\M\\*.*"}, "", 20000);
  EXPECT_EQ(failed.status, 2) << failed.output;
  EXPECT_TRUE(lzh::testing::exists(c("M/ONE.TXT")));
  EXPECT_TRUE(lzh::testing::exists(c("M/TWO.TXT")));
  EXPECT_FALSE(lzh::testing::exists(c("MOVED.LZH")));
  // The same move with room to write: originals gone, archive complete.
  std::string one = readFile(c("M/ONE.TXT"));
  RunResult moved = lharc({"m", "C:\\MOVED.LZH", "C:\\M\\*.*"});
  EXPECT_EQ(moved.status, 0) << moved.output;
  EXPECT_FALSE(lzh::testing::exists(c("M/ONE.TXT")));
  EXPECT_FALSE(lzh::testing::exists(c("M/TWO.TXT")));
  EXPECT_EQ(lharc({"p", "/m", "C:\\MOVED.LZH", "ONE.TXT"}).output, one);
  // A read-only original goes into the archive but stays, as DOS would not delete it.
  writeFile(c("M/KEEP.TXT"), "protected");
  chmod(c("M/KEEP.TXT").c_str(), 0444);
  RunResult kept = lharc({"m", "C:\\MOVED.LZH", "C:\\M\\*.*"});
  EXPECT_EQ(kept.status, 1) << kept.output;
  EXPECT_NE(kept.output.find("KEEP.TXT is read-only, not deleted"), std::string::npos)
      << kept.output;
  EXPECT_EQ(readFile(c("M/KEEP.TXT")), "protected");
  EXPECT_EQ(lharc({"p", "/m", "C:\\MOVED.LZH", "KEEP.TXT"}).output, "protected");

  // /r without /x: a second file of the same name cannot go in; it is named and stays.
  writeFile(c("R/N.TXT"), "top");
  writeFile(c("R/SUB/N.TXT"), "below");
  RunResult flat = lharc({"m", "/r", "C:\\R.LZH", "C:\\R\\*.*"});
  EXPECT_EQ(flat.status, 1) << flat.output;
  EXPECT_NE(flat.output.find("C:\\R\\SUB\\N.TXT left out"), std::string::npos) << flat.output;
  EXPECT_EQ(readFile(c("R/SUB/N.TXT")), "below");
  EXPECT_EQ(lharc({"p", "/m", "C:\\R.LZH"}).output, "top");
  // A name CP437 cannot spell would be stored as "??.TXT": left out, and the file stays.
  writeFile(c("R/\u65e5\u672c.TXT"), "nihon");
  RunResult foreign = lharc({"m", "C:\\R.LZH", "C:\\R\\*.*"});
  EXPECT_EQ(foreign.status, 1) << foreign.output;
  EXPECT_NE(foreign.output.find("left out"), std::string::npos) << foreign.output;
  EXPECT_EQ(readFile(c("R/\u65e5\u672c.TXT")), "nihon");
}

TEST_F(Lharc, DamagedArchiveIsNeitherChangedNorTrusted) {
  writeFile(c("F/NEW.TXT"), "new");
  std::string damaged =
      readFile(lzh::testing::sourceFolder() + "/utilities/lzh/tests/fixtures/level1.lzh");
  damaged[1] = static_cast<char>(damaged[1] ^ 0x11);  // header checksum
  writeFile(c("BAD.LZH"), damaged);
  EXPECT_EQ(lharc({"a", "C:\\BAD.LZH", "C:\\F\\NEW.TXT"}).status, 2);
  EXPECT_EQ(readFile(c("BAD.LZH")), damaged);
  EXPECT_TRUE(lzh::testing::exists(c("F/NEW.TXT")));
  RunResult t = lharc({"t", "C:\\BAD.LZH"});
  EXPECT_NE(t.status, 0);
  EXPECT_NE(t.output.find("checksum"), std::string::npos) << t.output;

  // A read-only archive is not changed either, as DOS would not let it be.
  writeFile(c("F/RO.TXT"), "ro");
  ASSERT_EQ(lharc({"a", "C:\\RO.LZH", "C:\\F\\RO.TXT"}).status, 0);
  chmod(c("RO.LZH").c_str(), 0444);
  std::string before = readFile(c("RO.LZH"));
  RunResult ro = lharc({"a", "C:\\RO.LZH", "C:\\F\\NEW.TXT"});
  EXPECT_EQ(ro.status, 2);
  EXPECT_NE(ro.output.find("read-only"), std::string::npos) << ro.output;
  EXPECT_EQ(lharc({"d", "C:\\RO.LZH", "RO.TXT"}).status, 2);
  EXPECT_EQ(readFile(c("RO.LZH")), before);
}

TEST_F(Lharc, ExtractFlatAndIntoAHomeFolder) {
  makeSource();
  ASSERT_EQ(lharc({"a", "/xr", "C:\\W.LZH", "C:\\SRC\\"}).status, 0);
  RunResult e = lharc({"e", "C:\\W.LZH", "C:\\FLAT\\", "*.TXT"});
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_TRUE(lzh::testing::exists(c("FLAT/Note.txt")));
  EXPECT_TRUE(lzh::testing::exists(c("FLAT/Text.txt")));
  EXPECT_FALSE(lzh::testing::exists(c("FLAT/Random.bin")));
  // An existing file is kept unless the user agrees (or /o).
  writeFile(c("FLAT/One.txt"), "mine");
  lharc({"e", "C:\\W.LZH", "C:\\FLAT\\", "ONE.TXT"}, "n\n");
  EXPECT_EQ(readFile(c("FLAT/One.txt")), "mine");
  lharc({"e", "/o", "C:\\W.LZH", "C:\\FLAT\\", "ONE.TXT"});
  EXPECT_EQ(readFile(c("FLAT/One.txt")), "1");
  // The shell names an existing destination folder without its closing backslash.
  fs::create_directories(c("TARGET"));
  RunResult into = lharc({"x", "C:\\W.LZH", "C:\\TARGET"});
  EXPECT_EQ(into.status, 0) << into.output;
  EXPECT_TRUE(lzh::testing::exists(c("TARGET/Sub/Deep/Note.txt")));
  // A home folder whose parent is missing too is made with it, as PKUNZIP does.
  RunResult nested = lharc({"x", "C:\\W.LZH", "C:\\NEW\\DEEPER\\"});
  EXPECT_EQ(nested.status, 0) << nested.output;
  EXPECT_TRUE(lzh::testing::exists(c("NEW/DEEPER/Sub/Deep/Note.txt")));
  // A folder that does not exist, written without its closing backslash, is a file spec; the
  // message says how to name it as a folder.
  RunResult hint = lharc({"x", "C:\\W.LZH", "C:\\ELSEWHERE"});
  EXPECT_EQ(hint.status, 1);
  EXPECT_NE(hint.output.find("C:\\ELSEWHERE\\"), std::string::npos) << hint.output;
}

// At a terminal the question takes one key, as on DOS: "y" alone replaces the file.
TEST_F(Lharc, OverwriteQuestionTakesOneKeyAtATerminal) {
  writeFile(c("W/F.TXT"), "from the archive");
  ASSERT_EQ(lharc({"a", "C:\\K.LZH", "C:\\W\\F.TXT"}).status, 0);
  writeFile(c("OK/F.TXT"), "mine");
  const std::string prompt = "F.TXT already exists.  Overwrite (Y/N)? ";
  tf::support::PtyRun result = tf::support::runAtTerminal(
      {dosDir() + "/LHARC.EXE", "x", "C:\\K.LZH", "C:\\OK\\"},
      {{"TALLYFORGE_DRIVES", "C=" + c_.path() + ";Z=" + dosDir()}}, c_.path(), prompt, "y");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find(prompt + "y\r\n"), std::string::npos) << result.output;
  EXPECT_EQ(readFile(c("OK/F.TXT")), "from the archive");
  EXPECT_TRUE(result.line_mode_back);
}

// Entries that would land outside the target folder, links, and names that carry terminal
// escapes: refused or cleaned, each with a message, the rest still extracted.
TEST_F(Lharc, HostileArchivesAreRefused) {
  struct Entry {
    std::string path;
    std::optional<uint16_t> unix_mode;
  };
  const Entry entries[] = {{"..\\EVIL1.TXT", {}},
                           {"\\ROOTED.TXT", {}},
                           {"C:DRIVE.TXT", {}},
                           {"SUB\\..\\..\\EVIL4.TXT", {}},
                           {"LINK.TXT", uint16_t{0xA1FF}},
                           {"\x1b[2JESC.TXT", {}},
                           {"GOOD.TXT", {}}};
  std::string archive, error;
  for (const Entry& e : entries) {
    lzh::Header h;
    h.path = e.path;
    h.unix_mode = e.unix_mode;
    ASSERT_TRUE(
        lzh::packMember(h, reinterpret_cast<const uint8_t*>("data"), 4, {}, archive, error));
  }
  archive.push_back('\0');
  fs::create_directories(c("DEEP/T"));
  writeFile(c("DEEP/T/HOSTILE.LZH"), archive);
  RunResult x = lharc({"x", "C:\\DEEP\\T\\HOSTILE.LZH", "C:\\DEEP\\T\\OUT\\"});
  EXPECT_EQ(x.status, 1);
  EXPECT_EQ(x.output.find('\x1b'), std::string::npos);
  EXPECT_NE(x.output.find("parent folder"), std::string::npos) << x.output;
  EXPECT_NE(x.output.find("link"), std::string::npos) << x.output;
  EXPECT_TRUE(lzh::testing::exists(c("DEEP/T/OUT/GOOD.TXT")));
  // A rooted name or a drive letter is stripped, as lhasa does, and the file made inside; a
  // terminal escape in a name becomes '_' on the host.
  EXPECT_NE(x.output.find("ROOTED.TXT : leading \\ removed"), std::string::npos) << x.output;
  EXPECT_NE(x.output.find("DRIVE.TXT : drive letter C: removed"), std::string::npos) << x.output;
  EXPECT_NE(x.output.find("control characters replaced by _"), std::string::npos) << x.output;
  EXPECT_EQ(readFile(c("DEEP/T/OUT/ROOTED.TXT")), "data");
  EXPECT_EQ(readFile(c("DEEP/T/OUT/DRIVE.TXT")), "data");
  EXPECT_EQ(readFile(c("DEEP/T/OUT/_[2JESC.TXT")), "data");
  EXPECT_FALSE(fs::exists(c("DEEP/T/OUT/LINK.TXT")));
  for (const auto& e : fs::recursive_directory_iterator(c_.path())) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(name.find("EVIL"), std::string::npos) << e.path();
  }
}

TEST_F(Lharc, SelfExtractorRunsAndUnpacks) {
  makeSource();
  // The stub must not hold the text of a method id, or readers that scan for one stop there.
  std::string stub = readFile(dosDir() + "/LHSFX.BIN");
  ASSERT_FALSE(stub.empty());
  EXPECT_FALSE(std::regex_search(stub, std::regex("-l[hz][0-9a-z]-")));

  fs::create_directories(c("SFX"));
  ASSERT_EQ(lharc({"a", "/xr", "C:\\SFX\\WORK", "C:\\SRC\\"}).status, 0);
  RunResult s = lharc({"s", "/x", "C:\\SFX\\WORK"});
  ASSERT_EQ(s.status, 0) << s.output;
  std::string exe = c("SFX/WORK.EXE");
  struct stat st {};
  ASSERT_EQ(stat(exe.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  fs::create_directories(c("RUN"));
  lzh::testing::RunOptions o;
  o.cwd = c("RUN");
  RunResult unpacked = lzh::testing::run({exe}, o);
  EXPECT_EQ(unpacked.status, 0) << unpacked.output;
  expectSameTree(c("SRC"), c("RUN"));
  // Into a folder named on the command line, made with the missing ones above it.
  RunResult into = lzh::testing::run({exe, "NEW/DEEPER"}, o);
  EXPECT_EQ(into.status, 0) << into.output;
  EXPECT_TRUE(lzh::testing::exists(c("RUN/NEW/DEEPER/Sub/Deep/Note.txt"))) << into.output;
  // lhasa looks for the archive in the first 64 KiB only (and shows an empty one otherwise);
  // a stub built with the sanitizers is larger than that.
  if (lzh::testing::haveProgram("lhasa") && !kSanitized) {
    EXPECT_LT(stub.size(), 60000u);
    RunResult listed = run({"lhasa", "l", exe});
    EXPECT_NE(listed.output.find("Note.txt"), std::string::npos) << listed.output;
    EXPECT_EQ(run({"lhasa", "t", exe}).status, 0);
  }
  if (lzh::testing::haveProgram("7z")) {
    EXPECT_EQ(run({"7z", "t", exe}).status, 0);
  }

  // Without /x: NAME.COM, every file into one folder.
  ASSERT_EQ(lharc({"s", "C:\\SFX\\WORK.LZH"}).status, 0);
  fs::create_directories(c("FLAT"));
  o.cwd = c("FLAT");
  EXPECT_EQ(lzh::testing::run({c("SFX/WORK.COM")}, o).status, 0);
  EXPECT_TRUE(lzh::testing::exists(c("FLAT/Note.txt")));
  EXPECT_FALSE(lzh::testing::exists(c("FLAT/Sub")));

  // Adding to or deleting from the program would drop its stub: refused, the program kept.
  std::string program = readFile(exe);
  EXPECT_EQ(lharc({"a", "C:\\SFX\\WORK.EXE", "C:\\SRC\\*.*"}).status, 2);
  RunResult d = lharc({"d", "C:\\SFX\\WORK.EXE", "*.*"});
  EXPECT_EQ(d.status, 2);
  EXPECT_NE(d.output.find("self-extracting"), std::string::npos) << d.output;
  EXPECT_EQ(readFile(exe), program);
}

std::string fixturePath(const std::string& name) {
  return lzh::testing::sourceFolder() + "/utilities/lzh/tests/fixtures/" + name;
}

// Archives of other programs and systems (LArc, PMarc, OS/2, OS-9, MacLHA), extracted by LHARC
// to the bytes lhasa extracts; LHARC s refuses those its small stub could not unpack.
TEST_F(Lharc, ForeignArchivesExtractLikeLhasa) {
  const std::string payload = readFile(fixturePath("payload.txt"));
  struct Row {
    const char* file;
    const char* member;  // as extracted
    bool stub_reads;
  };
  const Row rows[] = {{"lz5.lzh", "PAYLOAD.TXT", false}, {"lzs.lzh", "PAYLOAD.TXT", false},
                      {"pm0.lzh", "PAYLOAD.TXT", false}, {"pm2.lzh", "PAYLOAD.TXT", false},
                      {"pm1.lzh", "PM1T00.TXT", false},  {"level3.lzh", "payload.txt", false},
                      {"os9.lzh", "payload.txt", true},  {"maclha.lzh", "Read Me", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    writeFile(c("F.LZH"), readFile(fixturePath(row.file)));
    fs::remove_all(c("OUT"));
    RunResult x = lharc({"x", "C:\\F.LZH", "C:\\OUT\\"});
    EXPECT_EQ(x.status, 0) << x.output;
    std::string ours = readFile(c(std::string("OUT/") + row.member));
    if (lzh::testing::haveProgram("lhasa")) {
      fs::remove_all(c("LHASA"));
      EXPECT_EQ(run({"lhasa", "xqw=" + c("LHASA"), c("F.LZH")}).status, 0);
      std::string theirs;
      for (const auto& e : fs::directory_iterator(c("LHASA"))) theirs = readFile(e.path().string());
      EXPECT_TRUE(ours == theirs);
    }
    if (std::string(row.member) != "Read Me") {
      EXPECT_TRUE(ours == payload);
    }
    RunResult sfx = lharc({"s", "C:\\F.LZH"});
    EXPECT_EQ(sfx.status, row.stub_reads ? 0 : 2) << sfx.output;
    if (!row.stub_reads) {
      EXPECT_NE(sfx.output.find("cannot go into a self-extracting program"), std::string::npos);
    }
  }
}

// A symbolic link of LHa for UNIX: listed under its own name, tested as sound, never made.
TEST_F(Lharc, LinksAreListedByNameAndTestedButNotMade) {
  writeFile(c("L.LZH"), readFile(fixturePath("symlink.lzh")));
  RunResult l = lharc({"l", "C:\\L.LZH"});
  EXPECT_EQ(l.status, 0) << l.output;
  EXPECT_NE(l.output.find("\nlink.txt "), std::string::npos) << l.output;
  EXPECT_NE(l.output.find("\nup.txt "), std::string::npos) << l.output;
  EXPECT_EQ(l.output.find("readme.txt"), std::string::npos) << l.output;  // the target's name
  EXPECT_EQ(l.output.find("target.txt  "), l.output.rfind("target.txt  ")) << l.output;
  RunResult t = lharc({"t", "C:\\L.LZH"});
  EXPECT_EQ(t.status, 0) << t.output;
  EXPECT_NE(t.output.find("3 file(s) tested, no errors"), std::string::npos) << t.output;
  RunResult x = lharc({"x", "C:\\L.LZH", "C:\\OUT\\"});
  EXPECT_EQ(x.status, 1);
  EXPECT_NE(x.output.find("link.txt : refused (link or special file)"), std::string::npos);
  struct stat st {};
  EXPECT_NE(lstat(c("OUT/link.txt").c_str(), &st), 0);
  EXPECT_EQ(readFile(c("OUT/target.txt")), "the link points here\n");
}

// A member over 4 GiB (sizes in the 64-bit extended header) comes out whole, where 32-bit
// readers cut it. The archive is sparse: a stored member of zeros takes no room on disk.
TEST_F(Lharc, MemberOver4GiBComesOutWhole) {
  const uint64_t size = (uint64_t{1} << 32) + 4097;
  std::vector<char> zeros(1 << 20, 0);
  uint16_t crc = 0;
  for (uint64_t left = size; left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), left));
    crc = util::crc16Arc(crc, zeros.data(), n);
    left -= n;
  }
  // A level 2 header as LHa for UNIX writes one for such a file: the 32-bit fields cut, the
  // whole sizes in extended header 0x42.
  std::string header;
  auto put = [&](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) header.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(56, 2);
  header += "-lh0-";
  put(size & 0xFFFFFFFFu, 4);
  put(size & 0xFFFFFFFFu, 4);
  put(1700000000, 4);
  header += std::string("\x20\x02", 2);
  put(crc, 2);
  header += "U";
  put(11, 2);
  header += "\x01HUGE.BIN";
  put(19, 2);
  header += "\x42";
  put(size, 8);
  put(size, 8);
  put(0, 2);
  ASSERT_EQ(header.size(), 56u);
  {
    int fd = ::open(c("BIG.LZH").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    const char end_mark = 0;
    ASSERT_EQ(::pwrite(fd, &end_mark, 1, static_cast<off_t>(header.size() + size)), 1);
    ::close(fd);
  }
  RunResult l = lharc({"l", "C:\\BIG.LZH"});
  EXPECT_EQ(l.status, 0) << l.output;
  EXPECT_NE(l.output.find(std::to_string(size)), std::string::npos) << l.output;
  RunResult t = lharc({"t", "C:\\BIG.LZH"});
  EXPECT_EQ(t.status, 0) << t.output;
  // Extracting writes the 4 GiB for real.
  struct statvfs fs_info {};
  if (statvfs(c_.path().c_str(), &fs_info) != 0 ||
      static_cast<uint64_t>(fs_info.f_bavail) * fs_info.f_frsize < size + (uint64_t{2} << 30))
    GTEST_SKIP() << "extraction needs 6 GiB free beside the test's temporary folder";
  RunResult x = lharc({"x", "C:\\BIG.LZH", "C:\\OUT\\"});
  EXPECT_EQ(x.status, 0) << x.output;
  struct stat st {};
  ASSERT_EQ(stat(c("OUT/HUGE.BIN").c_str(), &st), 0);
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), size);
  fs::remove(c("OUT/HUGE.BIN"));
}

}  // namespace

// Amiga LhA's comments after a NUL in the name: the names alone on disk, as lhasa makes them,
// and each comment under its member in the verbose listing.
TEST_F(Lharc, AmigaCommentsAreShownNotMadePartOfTheName) {
  writeFile(c("A.LZH"), readFile(fixturePath("amiga.lzh")));
  RunResult v = lharc({"v", "C:\\A.LZH"});
  EXPECT_EQ(v.status, 0) << v.output;
  EXPECT_NE(v.output.find("METADATA.TXT            23"), std::string::npos) << v.output;
  EXPECT_NE(v.output.find("\n  A comment from the Amiga\n"), std::string::npos) << v.output;
  EXPECT_NE(v.output.find("\n  Second comment\n"), std::string::npos) << v.output;
  RunResult l = lharc({"l", "C:\\A.LZH"});
  EXPECT_EQ(l.output.find("comment"), std::string::npos) << l.output;

  RunResult x = lharc({"x", "C:\\A.LZH", "C:\\OUT\\"});
  EXPECT_EQ(x.status, 0) << x.output;
  std::vector<std::string> ours;
  for (const auto& e : fs::directory_iterator(c("OUT"))) ours.push_back(e.path().filename());
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(ours, (std::vector<std::string>{"METADATA.TXT", "NOTES"}));
  if (lzh::testing::haveProgram("lhasa")) {
    // lhasa lower-cases a level 0 name of capitals; the names are the same to DOS.
    ASSERT_EQ(run({"lhasa", "xqw=" + c("LHASA"), c("A.LZH")}).status, 0);
    EXPECT_EQ(readFile(c("LHASA/metadata.txt")), readFile(c("OUT/METADATA.TXT")));
    EXPECT_EQ(readFile(c("LHASA/NOTES")), readFile(c("OUT/NOTES")));
  }
}

// An archive cut short inside the header after its last member: lhasa lists, tests and
// extracts everything and ends with status 0; so do we, with a note of the damage.
TEST_F(Lharc, AHeaderCutShortAfterTheLastMemberIsANote) {
  writeFile(c("CUT.LZH"), readFile(fixturePath("cut_header.lzh")));
  const std::string note = "Archive damaged : truncated header after the last member";
  for (const char* command : {"l", "t", "x"}) {
    SCOPED_TRACE(command);
    RunResult r = lharc({command, "C:\\CUT.LZH", "C:\\OUT\\"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(note), std::string::npos) << r.output;
  }
  EXPECT_EQ(readFile(c("OUT/NOTES")), "The notes of the week.\n");
  EXPECT_EQ(readFile(c("OUT/METADATA.TXT")), "The notes of the week.\n");
  if (lzh::testing::haveProgram("lhasa")) {
    EXPECT_EQ(run({"lhasa", "xqw=" + c("LHASA"), c("CUT.LZH")}).status, 0);
  }
  // Cut inside a member's data, that member is damaged: a failure.
  const std::string whole = readFile(fixturePath("amiga.lzh"));
  writeFile(c("SHORT.LZH"), whole.substr(0, whole.size() - 10));
  EXPECT_EQ(lharc({"t", "C:\\SHORT.LZH"}).status, 1);
}
