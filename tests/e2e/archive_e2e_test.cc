// The archive manager of the built tallyforge in an 80x25 pseudo-terminal, with C: mapped to a
// folder of the test's own and the real DOS utilities on Z:: one real round of each operation,
// the six conversions judged file by file by Debian's archivers, and the self-extracting
// programs run for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace tf::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuReady = " Some very usful system commands ";
constexpr const char* kZipArcReady = "1.  Select Compression Method";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ArchiveE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = drive_.path();
    fs::create_directories(dir_ / "DOCS");
    fs::create_directories(dir_ / "ARC");
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i % 37) + " of the report\r\n";
    write("DOCS/ONE.DOC", big);
    write("DOCS/TWO.DOC", "second document\r\n");
    write("DOCS/NOTE.TXT", "not a document\r\n");
  }

  void write(const std::string& relative, const std::string& data) {
    std::ofstream(dir_ / relative, std::ios::binary) << data;
  }

  Session start() {
    StartOptions options;
    options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string();
    options.cwd = dir_.string();
    Session s = Session::start(tallyforgePath(), std::move(options));
    EXPECT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
    return s;
  }

  // From the Main Menu: item `item` of Zip/Arc Files.
  static void choose(Session& s, int item) {
    s.send(std::string(keys::kRight) + keys::kRight);
    ASSERT_TRUE(s.waitForText(kZipArcReady)) << s.screen().dump();
    s.send(std::to_string(item));
  }
  // Convert, from the Main Menu to the target question answered: C:\ARC, `base`, `target`.
  static void convertQuestions(Session& s, const std::string& base, const std::string& target) {
    choose(s, 6);
    answer(s, "     Location of Compressed file to convert", "c:\\arc");
    keyAt(s, "Current Files in this Directory");
    answer(s, "         What file do you wish to Convert?", base);
    answer(s, "      What format do you wish to Convert to?", target);
  }
  static void answer(Session& s, const char* question, const std::string& text) {
    ASSERT_TRUE(s.waitForText(question)) << s.screen().dump();
    s.send(text + keys::kEnter);
  }
  // A key once `text` is on the screen and the key is read at once (a utility's one-key
  // question turns line editing off just after it is shown; the shell never has it on).
  static void keyAt(Session& s, const char* text, const std::string& key = " ") {
    ASSERT_TRUE(s.waitForText(text)) << s.screen().dump();
    ASSERT_TRUE(s.waitForKeyMode()) << s.screen().dump();
    s.send(key);
  }
  // The key-wait return: "Press any key to continue" at row 23, column 29, then the menu.
  static void keyWaitReturn(Session& s) {
    ASSERT_TRUE(s.waitUntil([&] {
      return s.screen().text(23, 29, 25) == "Press any key to continue";
    })) << s.screen().dump();
    s.send(" ");
    ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  }
  static void selectMethod(Session& s, const char* method) {
    choose(s, 1);
    answer(s, "Choose which method you wish to Compress/Decompress with", method);
    keyWaitReturn(s);
  }
  static void quit(Session& s) {
    ASSERT_TRUE(waitForMainMenu(s)) << s.screen().dump();  // not while a utility still runs
    s.send(keys::kEsc);
    auto end = s.waitForExit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 0);
  }

  // Runs a host program in a folder of the drive.
  tf::support::ProcessResult host(const std::vector<std::string>& argv,
                                  const std::string& relative) {
    tf::support::ProcessOptions options;
    options.cwd = (dir_ / relative).string();
    fs::create_directories(options.cwd);
    return tf::support::runProcess(argv, options);
  }

  // `relative` holds exactly the files of DOCS named in `names`, byte for byte (names compared
  // without case: nomarch writes them in lower case).
  void expectSameFiles(const std::string& relative, const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_ / relative)) {
      std::string name = e.path().filename().string();
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      found.push_back(upper);
      EXPECT_TRUE(readFile(e.path()) == readFile(dir_ / "DOCS" / upper))
          << relative << "/" << name << " differs from DOCS/" << upper;
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names) << relative;
  }

  TemporaryDrive drive_{"tf-arc-e2e"};
  fs::path dir_;
};

const std::vector<std::string> kDocs = {"ONE.DOC", "TWO.DOC"};

TEST_F(ArchiveE2eTest, CompressViewUncompressExtractAndHelpWithZip) {
  Session s = start();
  choose(s, 4);  // Compress
  answer(s, "       Path to find files to compress", "C:\\DOCS");
  keyAt(s, "Press any key to Continue");
  answer(s, "What file or Filespec do you wish to include?", "*.doc");
  answer(s, "Where do you want the COMPRESSED file to be", "C:\\ARC\\");
  answer(s, "What would you like to name the COMPRESSED file?", "BACKUP");
  keyAt(s, "If this is correct, please press 'Y' else press 'N' to quit!", "y");
  keyWaitReturn(s);
  ASSERT_TRUE(fs::exists(dir_ / "ARC" / "BACKUP.ZIP"));
  tf::support::ProcessResult peer =
      host({"unzip", "-q", (dir_ / "ARC" / "BACKUP.ZIP").string()}, "PEER");
  EXPECT_EQ(peer.status, 0) << peer.output;
  expectSameFiles("PEER", kDocs);

  choose(s, 2);  // View
  answer(s, "  Where can I find the Compressed file to VIEW?", "c:\\arc");
  keyAt(s, "This is a list of files in this Directory");
  answer(s, "          What file do you wish to view", "backup.zip");
  keyAt(s, "We'll be viewing c:\\arc\\BACKUP.ZIP");
  ASSERT_TRUE(s.waitForText("TWO.DOC")) << s.screen().dump();
  keyWaitReturn(s);

  fs::create_directories(dir_ / "OUT");
  choose(s, 3);  // UnCompress, in the folder View left current
  answer(s, "Enter path for compressed files or ENTER for current", "");
  keyAt(s, "These are the current files in this Sub Directory");
  answer(s, "        What file do you wish to UnCompress ", "backup.zip");
  answer(s, "Where do you want these files to be tossed to?", "c:\\out");
  keyAt(s, "Press any key to UnCompress");
  keyWaitReturn(s);
  expectSameFiles("OUT", kDocs);

  choose(s, 8);  // Extract
  answer(s, "         Location for Compressed files", "");
  keyAt(s, "Listing of files in this Directory");
  answer(s, "Enter the name of the file to extract from", "backup");
  keyAt(s, "Would you like a listing of files in backup", "y");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.screen().text(24, 29, 25) == "Press any key to continue";
  })) << s.screen().dump();
  s.send(" ");
  answer(s, "         What file do you want extracted?", "two.doc");
  keyAt(s, "If this is correct, press any key, if not press Q ");
  keyWaitReturn(s);
  EXPECT_EQ(readFile(dir_ / "ARC" / "TWO.DOC"), readFile(dir_ / "DOCS" / "TWO.DOC"));
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "ONE.DOC"));

  choose(s, 7);  // Archiver Help
  keyAt(s, "Display instructions for A - Compress or B - DeCompress", "b");
  ASSERT_TRUE(s.waitForText("PKUNZIP")) << s.screen().dump();
  keyWaitReturn(s);
  choose(s, 7);  // any other key: nothing runs, straight back
  keyAt(s, "Display instructions for A - Compress or B - DeCompress", "x");
  ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  quit(s);
}

// A folder typed on another drive makes that drive current: the files come from there.
TEST_F(ArchiveE2eTest, CompressFromAnotherDrive) {
  TemporaryDrive other("tf-arc-e2e-d");
  std::ofstream(other.path() / "DATA.TXT") << "on drive d\r\n";
  StartOptions options;
  options.env["TALLYFORGE_DRIVES"] = "C=" + dir_.string() + ";D=" + other.path().string();
  options.cwd = dir_.string();
  Session s = Session::start(tallyforgePath(), std::move(options));
  ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  choose(s, 4);
  answer(s, "       Path to find files to compress", "D:\\");
  keyAt(s, "DATA    .TXT");
  answer(s, "What file or Filespec do you wish to include?", "*.TXT");
  answer(s, "Where do you want the COMPRESSED file to be", "");
  answer(s, "What would you like to name the COMPRESSED file?", "DATA");
  keyAt(s, "If this is correct, please press 'Y' else press 'N' to quit!", "y");
  keyWaitReturn(s);
  EXPECT_TRUE(s.waitForText("Logged Drive and Sub Directory is ==> D:\\")) << s.screen().dump();
  EXPECT_TRUE(fs::exists(other.path() / "DATA.ZIP"));
  quit(s);
}

struct Direction {
  const char* from;  // the method chosen
  const char* to;    // the answer to the target question
  const char* old_ext;
  const char* new_ext;
};

class ConvertE2eTest : public ArchiveE2eTest, public ::testing::WithParamInterface<Direction> {};

// The old archive made by Debian's archiver, the new one unpacked by Debian's: the same files.
TEST_P(ConvertE2eTest, ConvertsAndOffersTheDeletion) {
  const Direction& d = GetParam();
  std::string from = d.from;
  std::string old_archive = std::string("BACKUP") + d.old_ext;
  std::vector<std::string> files = {"../DOCS/ONE.DOC", "../DOCS/TWO.DOC"};
  tf::support::ProcessResult made;
  if (from == "ZIP") {
    made = host({"zip", "-qj", old_archive, "../DOCS/ONE.DOC", "../DOCS/TWO.DOC"}, "ARC");
  } else if (from == "ARC") {
    fs::copy(dir_ / "DOCS" / "ONE.DOC", dir_ / "ARC");
    fs::copy(dir_ / "DOCS" / "TWO.DOC", dir_ / "ARC");
    made = host({"arc", "m", old_archive, "ONE.DOC", "TWO.DOC"}, "ARC");
  } else {
    fs::copy(dir_ / "DOCS" / "ONE.DOC", dir_ / "ARC");
    fs::copy(dir_ / "DOCS" / "TWO.DOC", dir_ / "ARC");
    made = host({"jlha", "mq", old_archive, "ONE.DOC", "TWO.DOC"}, "ARC");
  }
  ASSERT_EQ(made.status, 0) << made.output;
  ASSERT_TRUE(fs::exists(dir_ / "ARC" / old_archive));

  Session s = start();
  selectMethod(s, from == "LZH" ? "lzh" : d.from);
  convertQuestions(s, "backup", d.to);
  keyAt(s, "If you wish to quit now, press Q otherwise press any other key");
  std::string offer = "Press Y to del " + old_archive + " or any key to return to menu";
  keyAt(s, offer.c_str(), "y");
  ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  quit(s);

  EXPECT_FALSE(fs::exists(dir_ / "ARC" / old_archive));
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "TEMP#"));
  std::string new_archive = (dir_ / "ARC" / (std::string("BACKUP") + d.new_ext)).string();
  std::string ext = d.new_ext;
  tf::support::ProcessResult peer = ext == ".ZIP"   ? host({"unzip", "-q", new_archive}, "PEER")
                                    : ext == ".ARC" ? host({"nomarch", new_archive}, "PEER")
                                                    : host({"lhasa", "xq", new_archive}, "PEER");
  EXPECT_EQ(peer.status, 0) << peer.output;
  expectSameFiles("PEER", kDocs);
}

INSTANTIATE_TEST_SUITE_P(SixDirections, ConvertE2eTest,
                         ::testing::Values(Direction{"ZIP", "arc", ".ZIP", ".ARC"},
                                           Direction{"ZIP", "LZH", ".ZIP", ".LZH"},
                                           Direction{"ARC", "zip", ".ARC", ".ZIP"},
                                           Direction{"ARC", "lzh", ".ARC", ".LZH"},
                                           Direction{"LZH", "zip", ".LZH", ".ZIP"},
                                           Direction{"LZH", "arc", ".LZH", ".ARC"}),
                         [](const auto& test) {
                           return std::string(test.param.from) + "to" + (test.param.new_ext + 1);
                         });

// A read-only file converts like any other: PKUNZIP gives it back read-only and LHARC m may not
// delete it from TEMP#, but the new archive holds it whole, so TEMP# goes and the old archive may
// be deleted.
TEST_F(ArchiveE2eTest, AReadOnlyFileConvertsLikeAnyOther) {
  fs::copy(dir_ / "DOCS" / "ONE.DOC", dir_ / "ARC" / "ONE.DOC");
  fs::copy(dir_ / "DOCS" / "TWO.DOC", dir_ / "ARC" / "TWO.DOC");
  const fs::perms writable =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(dir_ / "ARC" / "TWO.DOC", writable, fs::perm_options::remove);
  tf::support::ProcessResult made = host({"zip", "-qm", "BACKUP.ZIP", "ONE.DOC", "TWO.DOC"}, "ARC");
  ASSERT_EQ(made.status, 0) << made.output;

  Session s = start();
  convertQuestions(s, "backup", "lzh");
  keyAt(s, "If you wish to quit now, press Q otherwise press any other key");
  keyAt(s, "Press Y to del BACKUP.ZIP or any key to return to menu", "y");
  ASSERT_TRUE(s.waitForText(kMenuReady)) << s.screen().dump();
  quit(s);
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "TEMP#"));
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "BACKUP.ZIP"));
  tf::support::ProcessResult peer =
      host({"lhasa", "xq", (dir_ / "ARC" / "BACKUP.LZH").string()}, "PEER");
  EXPECT_EQ(peer.status, 0) << peer.output;
  expectSameFiles("PEER", kDocs);
}

// A conversion that loses a file keeps the old archive and says what is missing.
TEST_F(ArchiveE2eTest, ALossyConversionKeepsTheOldArchive) {
  fs::create_directories(dir_ / "TREE" / "A");
  fs::create_directories(dir_ / "TREE" / "B");
  write("TREE/A/README", "first\r\n");
  write("TREE/B/README", "second\r\n");
  tf::support::ProcessResult made = host({"zip", "-qr", "../ARC/TWINS.ZIP", "A", "B"}, "TREE");
  ASSERT_EQ(made.status, 0) << made.output;
  Session s = start();
  convertQuestions(s, "twins", "lzh");
  keyAt(s, "If you wish to quit now, press Q otherwise press any other key");
  // PKUNZIP asks before the second README replaces the first: keep the first.
  keyAt(s, "Overwrite", "n");
  ASSERT_TRUE(s.waitForText("The conversion is incomplete: TWINS.LZH lacks README"))
      << s.screen().dump();
  // Above the key-wait text, below what LHARC wrote (which stays to be read).
  EXPECT_EQ(s.screen().text(21, 1, 52), "The conversion is incomplete: TWINS.LZH lacks README")
      << s.screen().dump();
  EXPECT_EQ(s.screen().text(22, 1, 18), "TWINS.ZIP is kept.") << s.screen().dump();
  EXPECT_NE(s.screen().rowText(2).find("README"), std::string::npos) << s.screen().dump();
  keyWaitReturn(s);
  quit(s);
  EXPECT_TRUE(fs::exists(dir_ / "ARC" / "TWINS.ZIP"));
}

// What an earlier conversion left in TEMP# may be the only copy: it is named, and kept.
TEST_F(ArchiveE2eTest, ALeftoverWorkFolderIsNamedAndKept) {
  tf::support::ProcessResult made =
      host({"zip", "-qj", "BACKUP.ZIP", "../DOCS/ONE.DOC", "../DOCS/TWO.DOC"}, "ARC");
  ASSERT_EQ(made.status, 0) << made.output;
  fs::create_directories(dir_ / "ARC" / "TEMP#");
  write("ARC/TEMP#/EARLIER.DOC", "only copy");
  Session s = start();
  convertQuestions(s, "backup", "lzh");
  keyAt(s, "If you wish to quit now, press Q otherwise press any other key");
  ASSERT_TRUE(s.waitForText("C:\\ARC\\TEMP# is left from an earlier conversion and was kept"))
      << s.screen().dump();
  keyWaitReturn(s);
  quit(s);
  EXPECT_EQ(readFile(dir_ / "ARC" / "TEMP#" / "EARLIER.DOC"), "only copy");
  EXPECT_TRUE(fs::exists(dir_ / "ARC" / "BACKUP.ZIP"));
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "BACKUP.LZH"));
}

// Packing into an archive already there would replace its files: refused, both kept as they are.
TEST_F(ArchiveE2eTest, ATargetArchiveAlreadyThereIsKept) {
  tf::support::ProcessResult made =
      host({"zip", "-qj", "BACKUP.ZIP", "../DOCS/ONE.DOC", "../DOCS/TWO.DOC"}, "ARC");
  ASSERT_EQ(made.status, 0) << made.output;
  write("ARC/BACKUP.LZH", "an earlier archive");
  Session s = start();
  convertQuestions(s, "backup", "lzh");
  ASSERT_TRUE(s.waitForText("BACKUP.LZH is there already and was kept: nothing was converted."))
      << s.screen().dump();
  keyWaitReturn(s);
  quit(s);
  EXPECT_EQ(readFile(dir_ / "ARC" / "BACKUP.LZH"), "an earlier archive");
  EXPECT_TRUE(fs::exists(dir_ / "ARC" / "BACKUP.ZIP"));
  EXPECT_FALSE(fs::exists(dir_ / "ARC" / "TEMP#"));
}

TEST_F(ArchiveE2eTest, SelfExtractingProgramsOfTheThreeMethodsRun) {
  Session s = start();
  for (const char* method : {"zip", "lzh", "arc"}) {
    SCOPED_TRACE(method);
    std::string m = method;
    selectMethod(s, method);
    choose(s, 4);  // Compress the documents into C:\ARC\BACKUP
    answer(s, "       Path to find files to compress", "C:\\DOCS");
    keyAt(s, "Press any key to Continue");
    answer(s, "What file or Filespec do you wish to include?", "*.DOC");
    answer(s, "Where do you want the COMPRESSED file to be", "C:\\ARC\\");
    answer(s, "What would you like to name the COMPRESSED file?", "BACKUP");
    keyAt(s, "If this is correct, please press 'Y' else press 'N' to quit!", "y");
    keyWaitReturn(s);

    if (m == "arc") {
      // The stub is not beside the archive yet: the search branch copies it there.
      choose(s, 5);
      answer(s, "       Path to find Compressed file", "C:\\ARC");
      keyAt(s, "Press any key to Continue");
      answer(s, "What file do you wish to make self extracting?", "backup");
      keyAt(s, "If this is correct, please type 'Y' else press 'N' to Quit!", "y");
      keyAt(s, "Enter your choice > Y, N, D ==> ", "d");
      // SEARCH looks through the current drive, C:; the stub lives on Z:, on the PATH, and
      // SEARCH says so.
      ASSERT_TRUE(s.waitForText("Not on drive C:, but in the PATH:")) << s.screen().dump();
      ASSERT_TRUE(s.waitForText("Z:\\PKSFX.PGM")) << s.screen().dump();
      keyAt(s, "If you see PKSFX.PGM, please make note of where it is....");
      answer(s, "What drive and sub is the PKSFX.PGM program located?", "Z:\\");
      answer(s, "Where is your .ARC file area again or ENTER to Quit", "C:\\ARC");
      ASSERT_TRUE(s.waitForText("File copied if your path was correct..  Lets try again!..."));
      keyWaitReturn(s);
      ASSERT_TRUE(fs::exists(dir_ / "ARC" / "PKSFX.PGM"));
    }
    choose(s, 5);  // Compress left C:\DOCS current: the archive folder is typed
    answer(s, "       Path to find Compressed file", "c:\\arc");
    keyAt(s, "Press any key to Continue");
    answer(s, "What file do you wish to make self extracting?", "backup");
    keyAt(s, "If this is correct, please type 'Y' else press 'N' to Quit!", "y");
    if (m == "arc") keyAt(s, "Enter your choice > Y, N, D ==> ", "y");
    keyWaitReturn(s);
    ASSERT_TRUE(fs::exists(dir_ / "ARC" / "BACKUP.EXE"));

    fs::path run_dir = dir_ / ("RUN" + m);
    fs::create_directories(run_dir);
    fs::copy(dir_ / "ARC" / "BACKUP.EXE", run_dir);
    tf::support::ProcessResult unpacked = host({(run_dir / "BACKUP.EXE").string()}, "RUN" + m);
    EXPECT_EQ(unpacked.status, 0) << unpacked.output;
    fs::remove(run_dir / "BACKUP.EXE");
    expectSameFiles("RUN" + m, kDocs);
    for (const char* leftover : {"BACKUP.EXE", "BACKUP.ZIP", "BACKUP.LZH", "BACKUP.ARC"}) {
      fs::remove(dir_ / "ARC" / leftover);
    }
  }
  quit(s);
}

}  // namespace
}  // namespace tf::e2e
