// The command lines of the Zip/Arc Files menu, exactly as the shell builds them from the
// archiver profile, run through our COMMAND.COM with C: mapped to a temporary folder and Z: to
// the DOS programs. Debian's archivers judge what they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "archive/convert_format.h"
#include "core/profiles.h"
#include "interpreter/tests/process_harness.h"

namespace {

namespace fs = std::filesystem;
using cmd::testing::Outcome;
using cmd::testing::TempFolder;

// A method by the answer that chooses it, with the shell's own profile and conversion commands
// for it, so that these are the very lines the shell builds.
struct Method {
  const char* name;                    // "ZIP", "ARC", "LZH"
  std::vector<std::string> peer_test;  // the oracle's test command; the archive's host path follows

  tf::ArchiverProfile profile() const { return *tf::profileForMethod(name); }
  std::string compress() const { return profile().compress_command; }
  std::string list() const { return profile().list_command; }
  std::string uncompress() const { return profile().uncompress_command; }
  std::string selfExtract() const { return profile().self_extract_command; }
  std::string extension() const { return tf::targetFormat(name)->extension; }
  // Names the old archive without its extension.
  std::string convertExtract() const { return tf::sourceFormat(profile().method_name)->command; }
  // Moves the work folder's files into the new archive.
  std::string convertPack() const { return tf::targetFormat(name)->command; }
};

const Method kZip{"ZIP", {"/usr/bin/unzip", "-tq"}};
const Method kArc{"ARC", {"/usr/bin/nomarch", "-t"}};
const Method kLzh{"LZH", {"/usr/bin/lhasa", "t"}};

// Test names show the method, not the bytes of the record.
void PrintTo(const Method& m, std::ostream* out) { *out << m.name; }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class ArchiveLines : public ::testing::TestWithParam<Method> {
 protected:
  void SetUp() override {
    drive_.write("DOCS/ONE.DOC", std::string(20000, 'a') + "first document\n");
    drive_.write("DOCS/TWO.DOC", "second document\n");
    drive_.write("DOCS/NOTE.TXT", "not a document\n");
    drive_.makeFolder("ARC");
    drive_.makeFolder("WORK");
  }

  // COMMAND.COM /C `line` in the DOS folder `cwd` ("ARC" for C:\ARC), `input` on its stdin.
  Outcome run(const std::string& line, const std::string& cwd = "", const std::string& input = "") {
    cmd::testing::Run r;
    r.args = {"/C", line};
    r.input = input;
    r.cwd = drive_.path() + "/" + cwd;
    r.env = {{"TALLYFORGE_DRIVES", "C=" + drive_.path() + ";Z=" + dosPrograms()}};
    return cmd::testing::runProgram(cmd::testing::commandCom(), r);
  }

  static std::string dosPrograms() { return fs::path(cmd::testing::commandCom()).parent_path(); }

  // The oracle's verdict on an archive of the C: drive.
  void expectPeerAccepts(const Method& m, const std::string& relative) {
    cmd::testing::Run r;
    r.args = m.peer_test;
    r.args.erase(r.args.begin());
    r.args.push_back(drive_.path() + "/" + relative);
    Outcome o = cmd::testing::runProgram(m.peer_test.front(), r);
    EXPECT_EQ(o.exit_code, 0) << m.peer_test.front() << " on " << relative << ":\n" << o.output;
  }

  // Compress: the shell joins the compress command, one blank, the archive path and one blank.
  void compressDocuments(const Method& m) {
    Outcome o = run(std::string(m.compress()) + " C:\\ARC\\BACKUP *.DOC", "DOCS");
    ASSERT_EQ(o.signal, 0) << o.output;
    ASSERT_TRUE(drive_.exists(std::string("ARC/BACKUP") + m.extension())) << o.output;
  }

  // The names of the regular files below a folder of the drive, relative and upper-cased.
  std::vector<std::string> filesBelow(const std::string& relative) {
    std::vector<std::string> names;
    fs::path root = fs::path(drive_.path()) / relative;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) names.push_back(upper(fs::relative(e.path(), root).string()));
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder drive_;
  cmd::testing::KeepWorkingDirectory keep_;
};

TEST_P(ArchiveLines, CompressViewUncompressAndExtract) {
  const Method& m = GetParam();
  compressDocuments(m);
  std::string archive = std::string("BACKUP") + m.extension();
  expectPeerAccepts(m, "ARC/" + archive);

  Outcome view = run(m.list() + ("C:\\ARC\\" + archive));
  EXPECT_EQ(view.exit_code, 0) << view.output;
  EXPECT_NE(upper(view.output).find("ONE.DOC"), std::string::npos) << view.output;
  EXPECT_EQ(upper(view.output).find("NOTE.TXT"), std::string::npos) << view.output;

  // UnCompress names the destination as typed, without a closing backslash.
  Outcome uncompress = run(m.uncompress() + ("C:\\ARC\\" + archive) + " C:\\WORK");
  EXPECT_EQ(uncompress.exit_code, 0) << uncompress.output;
  EXPECT_EQ(filesBelow("WORK"), (std::vector<std::string>{"ONE.DOC", "TWO.DOC"}));
  EXPECT_EQ(drive_.read("WORK/ONE.DOC"), drive_.read("DOCS/ONE.DOC"));

  // An empty destination leaves one trailing blank: the files land in the current folder.
  drive_.makeFolder("HERE");
  Outcome here = run(m.uncompress() + ("C:\\ARC\\" + archive) + " ", "HERE");
  EXPECT_EQ(here.exit_code, 0) << here.output;
  EXPECT_EQ(filesBelow("HERE"), (std::vector<std::string>{"ONE.DOC", "TWO.DOC"}));

  // Extract runs in the archive folder and names one file; the archive name goes as typed,
  // here without its extension, and its listing names it relative to the folder.
  Outcome listing = run(m.list() + std::string("backup"), "ARC");
  EXPECT_EQ(listing.exit_code, 0) << listing.output;
  EXPECT_NE(upper(listing.output).find("TWO.DOC"), std::string::npos) << listing.output;
  Outcome extract = run(m.uncompress() + std::string("C:\\ARC\\backup TWO.DOC"), "ARC");
  EXPECT_EQ(extract.exit_code, 0) << extract.output;
  EXPECT_EQ(drive_.read("ARC/TWO.DOC"), "second document\n");
  EXPECT_FALSE(drive_.exists("ARC/ONE.DOC"));

  // In the root folder the appended backslash doubles the one of C:\ .
  ASSERT_EQ(run("COPY C:\\ARC\\" + archive + " C:\\").exit_code, 0);
  Outcome at_root = run(m.uncompress() + std::string("C:\\\\backup TWO.DOC"));
  EXPECT_EQ(at_root.exit_code, 0) << at_root.output;
  EXPECT_EQ(drive_.read("TWO.DOC"), "second document\n");
}

// Convert: extract into C:\ARC\TEMP#\, move everything from there into the new archive; the work
// folder must end empty (the shell then removes it) and the new archive hold the bare names.
TEST_P(ArchiveLines, ConvertThroughTheWorkFolder) {
  const Method& source = GetParam();
  for (const Method* target : {&kZip, &kArc, &kLzh}) {
    if (target->name == source.name) continue;
    SCOPED_TRACE(std::string(source.name) + " to " + target->name);
    SetUp();
    compressDocuments(source);
    drive_.makeFolder("ARC/TEMP#");
    Outcome out = run(source.convertExtract() + std::string("C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\"));
    EXPECT_EQ(out.exit_code, 0) << out.output;
    EXPECT_EQ(filesBelow("ARC/TEMP#"), (std::vector<std::string>{"ONE.DOC", "TWO.DOC"}));
    Outcome in = run(target->convertPack() + std::string("C:\\ARC\\BACKUP") + target->extension() +
                     " C:\\ARC\\TEMP#\\*.*");
    EXPECT_EQ(in.exit_code, 0) << in.output;
    EXPECT_TRUE(fs::is_empty(drive_.path() + "/ARC/TEMP#")) << in.output;
    expectPeerAccepts(*target, std::string("ARC/BACKUP") + target->extension());

    drive_.makeFolder("BACK");
    Outcome back = run(target->uncompress() +
                       ("C:\\ARC\\BACKUP" + std::string(target->extension())) + " C:\\BACK");
    EXPECT_EQ(filesBelow("BACK"), (std::vector<std::string>{"ONE.DOC", "TWO.DOC"})) << back.output;
    EXPECT_EQ(drive_.read("BACK/ONE.DOC"), drive_.read("DOCS/ONE.DOC"));
    fs::remove_all(drive_.path() + "/ARC");
    fs::remove_all(drive_.path() + "/BACK");
  }
}

// Create a Executable File(s): the self-extracting program made in the archive folder, then run
// by its name from another folder, unpacks there.
TEST_P(ArchiveLines, SelfExtractingProgramUnpacksWhereItRuns) {
  const Method& m = GetParam();
  compressDocuments(m);
  std::string name = m.name;
  Outcome made;
  if (name != "ARC") {
    made = run(m.selfExtract() + "BACKUP", "ARC");
  } else {
    // The stub must lie beside the archive: the shell's own copy line puts it there first.
    ASSERT_EQ(run("Copy Z:\\PKSFX.PGM C:\\ARC").exit_code, 0);
    made = run("Copy /b pksfx.pgm + BACKUP.ARC BACKUP.EXE", "ARC");
  }
  EXPECT_EQ(made.exit_code, 0) << made.output;
  ASSERT_TRUE(drive_.exists("ARC/BACKUP.EXE")) << made.output;

  drive_.makeFolder("RUN");
  Outcome copied = run("COPY C:\\ARC\\BACKUP.EXE C:\\RUN");
  ASSERT_EQ(copied.exit_code, 0) << copied.output;
  Outcome unpacked = run("BACKUP", "RUN");
  EXPECT_EQ(unpacked.exit_code, 0) << unpacked.output;
  EXPECT_EQ(drive_.read("RUN/ONE.DOC"), drive_.read("DOCS/ONE.DOC")) << unpacked.output;
  EXPECT_EQ(drive_.read("RUN/TWO.DOC"), "second document\n");

  // A target folder typed the DOS way at the prompt is found through the drive map.
  if (name != "ARC") {
    Outcome elsewhere = run("BACKUP C:\\OUT\\NEW\\", "RUN");
    EXPECT_EQ(elsewhere.exit_code, 0) << elsewhere.output;
    EXPECT_EQ(drive_.read("OUT/NEW/TWO.DOC"), "second document\n") << elsewhere.output;
  }
}

// ZIP2EXE and LHARC s ask before they replace a program of the same name, and keep it on no (or
// when nobody answers); the interpreter passes the program's exit status on.
// (ARC has no maker of its own: COPY /B joins the stub and the archive.)
class SelfExtractorMakers : public ArchiveLines {};

TEST_P(SelfExtractorMakers, AskBeforeReplacingAProgram) {
  const Method& m = GetParam();
  std::string name = m.name;
  compressDocuments(m);
  std::string line = m.selfExtract() + "BACKUP";
  drive_.write("ARC/BACKUP.EXE", "the old program");
  for (const char* keep : {"n\n", "N\n", ""}) {
    Outcome kept = run(line, "ARC", keep);
    EXPECT_NE(kept.output.find("BACKUP.EXE already exists.  Replace (Y/N)? "), std::string::npos)
        << kept.output;
    EXPECT_NE(kept.exit_code, 0) << kept.output;
    EXPECT_EQ(drive_.read("ARC/BACKUP.EXE"), "the old program") << kept.output;
  }
  Outcome replaced = run(line, "ARC", "y\n");
  EXPECT_EQ(replaced.exit_code, 0) << replaced.output;
  drive_.makeFolder("RUN");
  ASSERT_EQ(run("COPY C:\\ARC\\BACKUP.EXE C:\\RUN").exit_code, 0);
  Outcome unpacked = run("BACKUP", "RUN");
  EXPECT_EQ(drive_.read("RUN/TWO.DOC"), "second document\n") << unpacked.output;
}

// Convert judges the programs by their exit status: a failed extraction must not look like
// success through the interpreter.
TEST_P(ArchiveLines, AFailedExtractionEndsWithAnErrorStatus) {
  const Method& m = GetParam();
  drive_.makeFolder("ARC/TEMP#");
  Outcome missing = run(m.convertExtract() + std::string("C:\\ARC\\NONE C:\\ARC\\TEMP#\\"));
  EXPECT_NE(missing.exit_code, 0) << missing.output;
  drive_.write("ARC/JUNK" + m.extension(), "this is not an archive at all");
  Outcome junk = run(m.convertExtract() + std::string("C:\\ARC\\JUNK C:\\ARC\\TEMP#\\"));
  EXPECT_NE(junk.exit_code, 0) << junk.output;
}

INSTANTIATE_TEST_SUITE_P(Methods, ArchiveLines, ::testing::Values(kZip, kArc, kLzh),
                         [](const auto& test) { return std::string(test.param.name); });
INSTANTIATE_TEST_SUITE_P(Methods, SelfExtractorMakers, ::testing::Values(kZip, kLzh),
                         [](const auto& test) { return std::string(test.param.name); });

// See Archiver's help Screen runs a program by its name alone; each shows its instructions and
// they fit the screen.
TEST(ArchiverHelp, EveryProgramShowsInstructionsThatFitTheScreen) {
  TempFolder drive;
  cmd::testing::KeepWorkingDirectory keep;
  std::vector<std::string> lines;
  for (const Method* m : {&kZip, &kArc, &kLzh}) {
    lines.push_back(m->profile().uncompress_program);
    lines.push_back(m->profile().compress_program);
  }
  for (const std::string& line : lines) {
    cmd::testing::Run r;
    r.args = {"/C", line};
    r.cwd = drive.path();
    r.env = {{"TALLYFORGE_DRIVES",
              "C=" + drive.path() +
                  ";Z=" + fs::path(cmd::testing::commandCom()).parent_path().string()}};
    Outcome o = cmd::testing::runProgram(cmd::testing::commandCom(), r);
    std::string text = cmd::testing::lf(o.output);
    EXPECT_EQ(o.exit_code, 0) << line << ":\n" << text;
    EXPECT_GT(text.size(), 200u) << line << ":\n" << text;
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 23) << line << ":\n" << text;
    EXPECT_EQ(text.find("Bad command"), std::string::npos) << line;
  }
}

}  // namespace
