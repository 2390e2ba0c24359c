// PKPAK, PKUNPAK and PKSFX.PGM run as real processes on a temporary C: drive, with Debian's
// arc, nomarch and lsar as independent readers and writers of the format.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "doslib/dos_name.h"
#include "fixture_encoders.h"
#include "tests/support/dos_drive.h"
#include "tests/support/pty.h"

namespace arc::testing {
namespace {

namespace fs = std::filesystem;

// Files that exercise every method: prose (crunched or squashed), noise (stored), runs and 0x90
// bytes (packed), skewed bytes (squeezed by arc), an empty file, and one large enough to fill the
// LZW table and clear it.
std::map<std::string, std::string> sampleFiles() {
  std::mt19937 random(42);
  std::string prose, noise, runs, large, skewed;
  for (int i = 0; i < 300; ++i)
    prose += "Line " + std::to_string(i % 17) + " of the sample text, with words.\r\n";
  for (int i = 0; i < 7000; ++i) noise += static_cast<char>(random());
  for (int i = 0; i < 300; ++i)
    runs += std::string(3 + random() % 200, static_cast<char>(random())) + "\x90";
  for (int i = 0; i < 60000; ++i)
    large += "w" + std::to_string(random() % (i < 30000 ? 900 : 90000)) + " ";
  // Few symbols of very different frequency and no repeats: where arc chooses squeezing.
  for (int i = 0; i < 4000; ++i)
    skewed += static_cast<char>('a' + std::countr_zero(static_cast<unsigned>(random()) | 0x80u));
  return {{"notes.txt", prose}, {"SKEW.DAT", skewed}, {"NOISE.BIN", noise},
          {"RUNS.DAT", runs},   {"EMPTY.TXT", ""},    {"LARGE.TXT", large}};
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class ArcTools : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"arc", "nomarch"}) {
      ASSERT_TRUE(tf::support::haveProgram(tool)) << tool << " is needed (deps/arc.txt)";
    }
    files_ = sampleFiles();
    for (const auto& [name, data] : files_) drive_.write("SRC/" + name, data);
    fs::create_directories((drive_ / "OUT"));
  }
  // Every sample file, upper-cased as the archive stores it, must be in `folder` unchanged.
  void expectSamplesIn(const std::string& folder, bool upper_names = true) {
    for (const auto& [name, data] : files_) {
      const std::string stored = upper_names ? upper(name) : name;
      EXPECT_TRUE(drive_.read(folder + "/" + stored) == data) << folder << "/" << stored;
    }
  }
  tf::support::ProcessResult pack(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env = {}) {
    return drive_.run("PKPAK.EXE", args, "SRC", "", env);
  }

  tf::support::DosDrive drive_{"arc-test"};
  std::map<std::string, std::string> files_;
};

// Name, length, saving, packed size and CRC of each entry line of our list or of `arc v`
// (whose columns are name, length, stowage, saving, size; an empty file's saving is "---").
std::map<std::string, std::string> listedFigures(const std::string& listing, bool arc_layout) {
  std::map<std::string, std::string> figures;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, length, method, size, saving, date, time, crc;
    if (arc_layout) {
      std::string day, month, year;
      if (!(fields >> name >> length >> method >> saving >> size >> day >> month >> year >> time >>
            crc))
        continue;
      if (saving == "---") saving = "0%";
    } else if (!(fields >> name >> length >> method >> size >> saving >> date >> time >> crc)) {
      continue;
    }
    if (name.find('.') == std::string::npos ||
        length.find_first_not_of("0123456789") != std::string::npos)
      continue;
    figures[upper(name)] = length + " " + saving + " " + size + " " + upper(crc);
  }
  return figures;
}

TEST_F(ArcTools, OurArchivesAreReadByArcNomarchAndLsar) {
  const tf::support::ProcessResult packed = pack({"-a", "C:\\OUT\\BACKUP", "*.*"});
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  EXPECT_NE(packed.output.find("Adding:   NOTES.TXT"), std::string::npos) << packed.output;
  EXPECT_EQ(drive_.run("nomarch", {"-t", "OUT/BACKUP.ARC"}).exit_code, 0);
  const tf::support::ProcessResult tested = drive_.run("arc", {"t", "OUT/BACKUP.ARC"});
  EXPECT_EQ(tested.exit_code, 0) << tested.output;
  if (tf::support::haveProgram("lsar")) {
    // lsar's crash on a crunched entry after a squashed one strikes about every other run.
    for (int run = 0; run < 6; ++run) {
      const tf::support::ProcessResult lsar = drive_.run("lsar", {"-t", "OUT/BACKUP.ARC"});
      EXPECT_EQ(lsar.exit_code, 0) << lsar.output;
    }
  }
  // Our list shows every entry as arc's does: length, saving, size now and CRC.
  const auto listed =
      listedFigures(drive_.run("PKUNPAK.EXE", {"-v", "C:\\OUT\\BACKUP"}).output, false);
  EXPECT_EQ(listed.size(), files_.size());
  EXPECT_EQ(listed, listedFigures(drive_.run("arc", {"v", "OUT/BACKUP.ARC"}).output, true));
  fs::create_directories((drive_ / "NOM"));
  fs::create_directories((drive_ / "ARCX"));
  EXPECT_EQ(drive_.run("nomarch", {"-U", "../OUT/BACKUP.ARC"}, "NOM").exit_code, 0);
  EXPECT_EQ(drive_.run("arc", {"x", "../OUT/BACKUP.ARC"}, "ARCX").exit_code, 0);
  expectSamplesIn("NOM");
  expectSamplesIn("ARCX");
  const tf::support::ProcessResult ours =
      drive_.run("PKUNPAK.EXE", {"C:\\OUT\\BACKUP", "C:\\MINE\\"});
  EXPECT_EQ(ours.exit_code, 0) << ours.output;
  expectSamplesIn("MINE");
}

// Our fixture writers for the methods we only read (1, 4, 5, 6, 7) checked against arc's own
// decoders, so the table of decoded payloads rests on an independent reading of the format.
TEST_F(ArcTools, FixturesOfReadOnlyMethodsAreValidForArc) {
  const std::string payload = files_["LARGE.TXT"].substr(0, 120000) + files_["RUNS.DAT"];
  const util::Bytes archive = archiveOf(
      {{"M1.TXT", 1}, {"M4.TXT", 4}, {"M5.TXT", 5}, {"M6.TXT", 6}, {"M7.TXT", 7}}, view(payload));
  drive_.write("OUT/OLD.ARC", std::string(archive.begin(), archive.end()));
  const tf::support::ProcessResult arc = drive_.run("arc", {"t", "OUT/OLD.ARC"});
  EXPECT_EQ(arc.exit_code, 0) << arc.output;
  fs::create_directories((drive_ / "X"));
  ASSERT_EQ(drive_.run("arc", {"x", "../OUT/OLD.ARC"}, "X").exit_code, 0);
  for (const char* name : {"M1.TXT", "M4.TXT", "M5.TXT", "M6.TXT", "M7.TXT"}) {
    EXPECT_TRUE(drive_.read(std::string("X/") + name) == payload) << name;
  }
  const tf::support::ProcessResult ours = drive_.run("PKUNPAK.EXE", {"-t", "C:\\OUT\\OLD"});
  EXPECT_EQ(ours.exit_code, 0) << ours.output;
}

TEST_F(ArcTools, EveryWrittenMethodIsReadByArcAndNomarch) {
  for (const char* method : {"2", "3", "8", "9"}) {
    SCOPED_TRACE(std::string("method ") + method);
    const std::string archive = std::string("C:\\OUT\\M") + method;
    const tf::support::ProcessResult packed =
        pack({archive, "*.*"}, {std::string("TALLYFORGE_ARC_METHOD=") + method});
    ASSERT_EQ(packed.exit_code, 0) << packed.output;
    const std::string host = std::string("OUT/M") + method + ".ARC";
    const tf::support::ProcessResult nomarch = drive_.run("nomarch", {"-t", host});
    EXPECT_EQ(nomarch.exit_code, 0) << nomarch.output;
    const tf::support::ProcessResult arc = drive_.run("arc", {"t", host});
    EXPECT_EQ(arc.exit_code, 0) << arc.output;
  }
}

// Files larger than every buffer on the way (the 1 MiB pieces PKPAK reads and keeps in memory
// before spilling, the 64 KiB blocks of the reader and the sink), each method forced and the
// smallest chosen: arc and nomarch read what PKPAK writes, and PKUNPAK what arc writes.
TEST_F(ArcTools, FilesLargerThanEveryBufferStream) {
  std::mt19937 random(7);
  std::string text, noise, runs;
  while (text.size() < (3u << 20) + 12345)
    text += "w" + std::to_string(random() % (text.size() < (1u << 20) ? 700 : 60000)) + " ";
  for (size_t i = 0; i < (2u << 20) + 777; ++i) noise += static_cast<char>(random());
  while (runs.size() < (3u << 20))
    runs += std::string(3 + random() % 250, static_cast<char>(random()));
  const std::map<std::string, std::string> big = {
      {"TEXT.TXT", text}, {"NOISE.BIN", noise}, {"RUNS.DAT", runs}};
  for (const auto& [name, data] : big) drive_.write("BIG/" + name, data);
  for (const char* method : {"0", "2", "3", "8", "9"}) {
    SCOPED_TRACE(std::string("method ") + method);
    const std::string host = std::string("OUT/B") + method + ".ARC";
    const tf::support::ProcessResult packed =
        drive_.run("PKPAK.EXE", {"-a", std::string("C:\\OUT\\B") + method, "*.*"}, "BIG", "",
                   {std::string("TALLYFORGE_ARC_METHOD=") + method});
    ASSERT_EQ(packed.exit_code, 0) << packed.output;
    for (const char* peer : {"arc", "nomarch"}) {
      const std::string folder = std::string("P") + method + peer;
      fs::create_directories((drive_ / folder));
      const std::vector<std::string> args = std::string(peer) == "arc"
                                                ? std::vector<std::string>{"x", "../" + host}
                                                : std::vector<std::string>{"-U", "../" + host};
      const tf::support::ProcessResult out = drive_.run(peer, args, folder);
      ASSERT_EQ(out.exit_code, 0) << peer << ": " << out.output;
      for (const auto& [name, data] : big) {
        EXPECT_TRUE(drive_.read(folder + "/" + name) == data) << peer << " " << name;
      }
    }
  }
  // The smallest keeps each file's natural method.
  const std::string listing = drive_.run("PKUNPAK.EXE", {"-v", "C:\\OUT\\B0"}).output;
  for (const char* method : {"Stored", "Crunched", "Squashed"}) {
    EXPECT_NE(listing.find(method), std::string::npos) << method << "\n" << listing;
  }
  std::vector<std::string> names;
  for (const auto& [name, data] : big) names.push_back(name);
  for (const char* command : {"a", "aq", "as"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, std::string("../OUT/") + command + "big.arc"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_EQ(drive_.run("arc", args, "BIG").exit_code, 0);
    // In memory and, with the limit lowered, straight into the file.
    for (const char* memory :
         {"TALLYFORGE_ARC_IN_MEMORY=100000000", "TALLYFORGE_ARC_IN_MEMORY=10"}) {
      const std::string target = std::string("U") + command + memory[25];
      const tf::support::ProcessResult out = drive_.run(
          "PKUNPAK.EXE", {std::string("C:\\OUT\\") + command + "big.arc", "C:\\" + target + "\\"},
          "OUT", "", {memory});
      ASSERT_EQ(out.exit_code, 0) << out.output;
      for (const auto& [name, data] : big) {
        EXPECT_TRUE(drive_.read(upper(target) + "/" + name) == data) << target << " " << name;
      }
    }
  }
}

// The methods of an archive's entries in order, from our listing (the method column starts at 26).
std::vector<std::string> methodsInOrder(const std::string& listing) {
  std::vector<std::string> methods;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    for (const char* method : {"Stored", "Packed", "Crunched", "Squashed", "Squeezed"}) {
      if (line.size() > 26 && line.compare(26, std::strlen(method), method) == 0)
        methods.push_back(method);
    }
  }
  return methods;
}

bool crunchedAfterSquashed(const std::vector<std::string>& methods) {
  bool squashed = false;
  for (const std::string& method : methods) {
    if (method == "Crunched" && squashed) return true;
    squashed = squashed || method == "Squashed";
  }
  return false;
}

// unar crashes on a crunched entry after a squashed one, so squashed entries are written last,
// also when an archive made by arc already holds a crunched entry that sorts after them.
TEST_F(ArcTools, NoCrunchedEntryFollowsASquashedOne) {
  ASSERT_EQ(pack({"C:\\OUT\\ALL.ARC", "*.*"}).exit_code, 0);
  const std::vector<std::string> ours =
      methodsInOrder(drive_.run("PKUNPAK.EXE", {"-v", "C:\\OUT\\ALL.ARC"}).output);
  EXPECT_EQ(ours.size(), files_.size());
  EXPECT_FALSE(crunchedAfterSquashed(ours));
  EXPECT_NE(std::find(ours.begin(), ours.end(), "Squashed"), ours.end());
  // A crunched entry kept from arc's archive that sorts last goes before the squashed ones.
  drive_.write("UP/ZRUNS.DAT", files_["RUNS.DAT"]);
  ASSERT_EQ(drive_.run("arc", {"a", "../OUT/MIX.ARC", "ZRUNS.DAT"}, "UP").exit_code, 0);
  ASSERT_EQ(pack({"C:\\OUT\\MIX.ARC", "*.*"}).exit_code, 0);
  const std::vector<std::string> mixed =
      methodsInOrder(drive_.run("PKUNPAK.EXE", {"-v", "C:\\OUT\\MIX.ARC"}).output);
  EXPECT_EQ(mixed.size(), files_.size() + 1);
  EXPECT_EQ(mixed.back(), "Squashed");
  EXPECT_FALSE(crunchedAfterSquashed(mixed));
}

TEST_F(ArcTools, ArchivesMadeByArcAreRead) {
  // arc stores the names it is given; upper-case copies keep the comparison simple.
  for (const auto& [name, data] : files_) drive_.write("UP/" + upper(name), data);
  const std::vector<std::string> names = {"NOTES.TXT", "NOISE.BIN", "RUNS.DAT",
                                          "EMPTY.TXT", "LARGE.TXT", "SKEW.DAT"};
  for (const char* command : {"a", "aq", "as"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, std::string("../OUT/") + command + ".arc"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_EQ(drive_.run("arc", args, "UP").exit_code, 0);
    const std::string archive = std::string("C:\\OUT\\") + command + ".arc";
    const tf::support::ProcessResult tested = drive_.run("PKUNPAK.EXE", {"-t", archive});
    EXPECT_EQ(tested.exit_code, 0) << tested.output;
    const std::string target = std::string("C:\\X") + command + "\\";
    EXPECT_EQ(drive_.run("PKUNPAK.EXE", {archive, target}).exit_code, 0);
    expectSamplesIn("X" + upper(command));  // the folder is made through DOS: upper case
  }
  // Between them, arc's three commands wrote stored, packed, squeezed, crunched and squashed.
  std::string listings;
  for (const char* command : {"a", "aq", "as"}) {
    listings +=
        drive_.run("PKUNPAK.EXE", {"-v", std::string("C:\\OUT\\") + command + ".arc"}).output;
  }
  for (const char* method : {"Stored", "Packed", "Squeezed", "Crunched", "Squashed"}) {
    EXPECT_NE(listings.find(method), std::string::npos) << method << "\n" << listings;
  }
}

void setTime(const fs::path& path, time_t when) {
  const struct utimbuf times = {when, when};
  utime(path.c_str(), &times);
}

TEST_F(ArcTools, UpdateFreshenDeleteAndMove) {
  const time_t base = 1700000000;
  drive_.write("W/ONE.TXT", "one");
  drive_.write("W/TWO.TXT", "two");
  setTime((drive_ / "W/ONE.TXT"), base);
  setTime((drive_ / "W/TWO.TXT"), base);
  auto pak = [&](const std::vector<std::string>& args) {
    return drive_.run("PKPAK.EXE", args, "W");
  };
  auto listing = [&] { return drive_.run("PKUNPAK.EXE", {"-v", "A"}, "W").output; };
  ASSERT_EQ(pak({"A", "*.TXT"}).exit_code, 0);

  drive_.write("W/ONE.TXT", "one, changed");
  setTime((drive_ / "W/ONE.TXT"), base + 60);
  drive_.write("W/NEW.TXT", "new");
  const tf::support::ProcessResult freshened = pak({"-f", "A", "*.TXT"});
  EXPECT_NE(freshened.output.find("Updating: ONE.TXT"), std::string::npos) << freshened.output;
  EXPECT_EQ(listing().find("NEW.TXT"), std::string::npos);
  EXPECT_EQ(pak({"-u", "A", "*.TXT"}).exit_code, 0);
  EXPECT_NE(listing().find("NEW.TXT"), std::string::npos);

  EXPECT_EQ(pak({"-d", "A", "TWO.TXT"}).exit_code, 0);
  EXPECT_EQ(listing().find("TWO.TXT"), std::string::npos);
  EXPECT_EQ(pak({"-d", "A", "NONE.TXT"}).exit_code, 11);

  drive_.write("W/MOVE.DOC", "moved text");
  drive_.write("W/KEPT.DOC", "read-only text");
  fs::permissions((drive_ / "W/KEPT.DOC"), fs::perms::owner_read);  // DOS's read-only attribute
  // A read-only original goes too, once it is safe in the archive (a conversion's work folder,
  // which extraction fills with read-only files as their archive says, must end empty).
  const tf::support::ProcessResult moved = pak({"-ma", "A", "*.DOC"});
  EXPECT_EQ(moved.exit_code, 0) << moved.output;
  EXPECT_NE(moved.output.find("2 file(s) moved"), std::string::npos) << moved.output;
  EXPECT_FALSE(fs::exists((drive_ / "W/KEPT.DOC")));
  EXPECT_FALSE(fs::exists((drive_ / "W/MOVE.DOC")));
  ASSERT_EQ(drive_.run("PKUNPAK.EXE", {"A", "C:\\BACK\\"}, "W").exit_code, 0);
  EXPECT_EQ(drive_.read("BACK/MOVE.DOC"), "moved text");
  EXPECT_EQ(drive_.read("BACK/KEPT.DOC"), "read-only text");
  EXPECT_EQ(drive_.read("BACK/ONE.TXT"), "one, changed");
  EXPECT_EQ(drive_.run("nomarch", {"-t", "W/A.ARC"}).exit_code, 0);
}

TEST_F(ArcTools, AFailedChangeLeavesArchiveAndOriginals) {
  drive_.write("W/KEEP.TXT", "keep me");
  ASSERT_EQ(drive_.run("PKPAK.EXE", {"A", "KEEP.TXT"}, "W").exit_code, 0);
  std::string damaged = drive_.read("W/A.ARC");
  damaged.resize(damaged.size() - 5);
  drive_.write("W/A.ARC", damaged);
  const tf::support::ProcessResult moved = drive_.run("PKPAK.EXE", {"-m", "A", "KEEP.TXT"}, "W");
  EXPECT_EQ(moved.exit_code, 2);
  EXPECT_NE(moved.output.find("is damaged"), std::string::npos) << moved.output;
  EXPECT_EQ(drive_.read("W/A.ARC"), damaged);
  EXPECT_EQ(drive_.read("W/KEEP.TXT"), "keep me");
  // A read-only archive is not rewritten, by any command that changes it.
  ASSERT_EQ(drive_.run("PKPAK.EXE", {"RO", "KEEP.TXT"}, "W").exit_code, 0);
  const std::string protected_archive = drive_.read("W/RO.ARC");
  fs::permissions((drive_ / "W/RO.ARC"), fs::perms::owner_read);
  drive_.write("W/NEW.TXT", "new");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-a", "RO", "NEW.TXT"}, {"-m", "RO", "NEW.TXT"}, {"-d", "RO", "KEEP.TXT"}}) {
    const tf::support::ProcessResult refused = drive_.run("PKPAK.EXE", args, "W");
    EXPECT_EQ(refused.exit_code, 4) << args[0] << refused.output;
    EXPECT_NE(refused.output.find("Access denied: C:\\W\\RO.ARC is read-only"), std::string::npos)
        << refused.output;
  }
  EXPECT_EQ(drive_.read("W/RO.ARC"), protected_archive);
  EXPECT_EQ(drive_.read("W/NEW.TXT"), "new");
  fs::remove((drive_ / "W/RO.ARC"));
  fs::remove((drive_ / "W/NEW.TXT"));
  // A file too large for ARC's 32-bit sizes (sparse: it takes no room) is refused at once and
  // stays where it is; the rest of the move goes ahead.
  drive_.write("W/SMALL.TXT", "small");
  fs::resize_file(
      [&] {
        drive_.write("W/HUGE.BIN", "");
        return (drive_ / "W/HUGE.BIN");
      }(),
      5ull << 30);
  const tf::support::ProcessResult huge =
      drive_.run("PKPAK.EXE", {"-m", "C:\\HUGE", "HUGE.BIN", "SMALL.TXT"}, "W");
  EXPECT_EQ(huge.exit_code, 1) << huge.output;
  EXPECT_NE(huge.output.find("HUGE.BIN is too large for an ARC archive"), std::string::npos)
      << huge.output;
  EXPECT_EQ(fs::file_size((drive_ / "W/HUGE.BIN")), 5ull << 30);
  EXPECT_FALSE(fs::exists((drive_ / "W/SMALL.TXT")));
  fs::remove((drive_ / "W/HUGE.BIN"));
  // A folder that does not exist: nothing written, nothing moved.
  EXPECT_NE(drive_.run("PKPAK.EXE", {"-m", "C:\\NOWHERE\\B", "KEEP.TXT"}, "W").exit_code, 0);
  EXPECT_EQ(drive_.read("W/KEEP.TXT"), "keep me");
  for (const auto& entry : fs::directory_iterator((drive_ / "W"))) {
    EXPECT_TRUE(entry.path().filename() == "A.ARC" || entry.path().filename() == "KEEP.TXT")
        << entry.path();
  }
}

// A write that fails half-way (the file size limit stands in for a full disk): the old archive
// and the originals stay as they were, and no temporary file is left behind.
TEST_F(ArcTools, AFailedWriteLosesNothing) {
  drive_.write("W/SMALL.TXT", "small");
  drive_.write("W/NOISE.BIN", files_["NOISE.BIN"]);
  ASSERT_EQ(drive_.run("PKPAK.EXE", {"A", "SMALL.TXT"}, "W").exit_code, 0);
  ASSERT_EQ(drive_.run("PKPAK.EXE", {"C:\\B", "NOISE.BIN"}, "W").exit_code, 0);
  const std::string before = drive_.read("W/A.ARC");
  drive_.limitFileSize(4096);
  const tf::support::ProcessResult moved = drive_.run("PKPAK.EXE", {"-m", "A", "*.*"}, "W");
  EXPECT_EQ(moved.exit_code, 4) << moved.output;
  EXPECT_NE(moved.output.find("Cannot write C:\\W\\A.ARC"), std::string::npos) << moved.output;
  EXPECT_NE(moved.output.find("The archive was not changed."), std::string::npos);
  EXPECT_EQ(drive_.read("W/A.ARC"), before);
  EXPECT_EQ(drive_.read("W/NOISE.BIN"), files_["NOISE.BIN"]);
  EXPECT_EQ(drive_.read("W/SMALL.TXT"), "small");
  EXPECT_EQ(std::distance(fs::directory_iterator((drive_ / "W")), fs::directory_iterator()), 3);
  // Extraction that cannot write a file says so and leaves no half file.
  const tf::support::ProcessResult extracted = drive_.run("PKUNPAK.EXE", {"C:\\B", "C:\\X\\"});
  EXPECT_EQ(extracted.exit_code, 1) << extracted.output;
  EXPECT_NE(extracted.output.find("NOISE.BIN  cannot write: File too large"), std::string::npos)
      << extracted.output;
  EXPECT_FALSE(fs::exists((drive_ / "X/NOISE.BIN")));
  // Nor does a file it was to replace suffer: that one stays as it was.
  drive_.write("X/NOISE.BIN", "old");
  const tf::support::ProcessResult replaced = drive_.run("PKUNPAK.EXE", {"-o", "C:\\B", "C:\\X\\"});
  EXPECT_EQ(replaced.exit_code, 1) << replaced.output;
  EXPECT_NE(replaced.output.find("NOISE.BIN  cannot write: File too large"), std::string::npos)
      << replaced.output;
  EXPECT_EQ(drive_.read("X/NOISE.BIN"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator((drive_ / "X")), fs::directory_iterator()), 1);
}

// Ctrl-C (or the end of the session) while PKPAK writes: the half-written archive goes too. A
// named pipe holds PKPAK at a known point: it has its new archive open and waits for a file's
// data.
TEST_F(ArcTools, InterruptedWorkLeavesNoHalfFile) {
  drive_.write("W/A.TXT", "first");
  ASSERT_EQ(mkfifo((drive_ / "W/PIPE.TXT").c_str(), 0600), 0);
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const int pid = drive_.start("PKPAK.EXE", {"C:\\OUT\\CUT", "*.*"}, "W");
    const int writer = open((drive_ / "W/PIPE.TXT").c_str(), O_WRONLY);  // once PKPAK reads it
    ASSERT_GE(writer, 0);
    kill(pid, signal_number);
    EXPECT_EQ(tf::support::DosDrive::wait(pid), 128 + signal_number);
    close(writer);
    EXPECT_TRUE(fs::is_empty((drive_ / "OUT")));
  }
  fs::remove((drive_ / "W/PIPE.TXT"));
  // PKUNPAK interrupted while it writes a file is one row of the extraction table in
  // tests/integration, with PKUNZIP, LHARC and the self-extractors.
}

// ARC holds 8.3 names: each file is stored under its DOS name, the alias every DOS program
// shows for it, and nomarch unpacks the files under those names.
TEST_F(ArcTools, LongHostNamesAreStoredUnderTheirDosNames) {
  const std::map<std::string, std::string> files = {{"Long file name.text", "first"},
                                                    {"Long file name 2.text", "second"},
                                                    {"archive.tar.gz", "third"},
                                                    {"notes.txt", "fourth"}};
  for (const auto& [name, data] : files) drive_.write("L/" + name, data);
  const tf::support::ProcessResult packed = drive_.run("PKPAK.EXE", {"L", "*.*"}, "L");
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  for (const auto& [name, data] : files) {
    const std::string dos_name = name == "notes.txt" ? "NOTES.TXT" : dos::aliasOf(name);
    const bool renamed = name != "notes.txt";
    EXPECT_EQ(packed.output.find("Storing " + name + " as " + dos_name) != std::string::npos,
              renamed)
        << packed.output;
  }
  fs::create_directories((drive_ / "NM"));
  // -U: the names as stored, not lower-cased.
  ASSERT_EQ(drive_.run("nomarch", {"-U", (drive_ / "L/L.ARC")}, "NM").exit_code, 0);
  for (const auto& [name, data] : files) {
    const std::string dos_name = name == "notes.txt" ? "NOTES.TXT" : dos::aliasOf(name);
    EXPECT_EQ(drive_.read("NM/" + dos_name), data) << name;
  }
}

// Files of one DOS name from two folders cannot both be entries: the second is left out, said.
TEST_F(ArcTools, OneDosNameFromTwoFoldersIsStoredOnce) {
  drive_.write("A/readme.txt", "from A");
  drive_.write("B/README.TXT", "from B");
  const tf::support::ProcessResult packed =
      drive_.run("PKPAK.EXE", {"C:\\OUT\\TWO", "C:\\A\\*.*", "C:\\B\\*.*"});
  EXPECT_NE(packed.output.find("README.TXT left out: README.TXT is the name of another file"),
            std::string::npos)
      << packed.output;
  fs::create_directories((drive_ / "NM"));
  ASSERT_EQ(drive_.run("nomarch", {"-U", (drive_ / "OUT/TWO.ARC")}, "NM").exit_code, 0);
  EXPECT_EQ(drive_.read("NM/README.TXT"), "from A");
}

// Archives built by hand with names that try to leave the target folder or reach the terminal.
// ".." is refused; a drive letter or a leading separator is stripped (as nomarch and unzip do)
// and the file made inside the target, with a line saying so; a terminal escape becomes '_'.
TEST_F(ArcTools, HostileNamesStayInsideTheTarget) {
  const std::string payload = "payload";
  const util::Bytes archive = archiveOf({{"..\\EVIL1.TXT", 2},
                                         {"C:DRIVE.TXT", 2},
                                         {"\\ROOT3.TXT", 3},
                                         {"/ROOT4.TXT", 2},
                                         {"GOOD.TXT", 8},
                                         {"\x1b[2JX.TXT", 2}},
                                        view(payload));
  drive_.write("H/BAD.ARC", std::string(archive.begin(), archive.end()));
  const tf::support::ProcessResult out =
      drive_.run("PKUNPAK.EXE", {"C:\\H\\BAD", "C:\\H\\T\\"}, "H");
  EXPECT_EQ(out.exit_code, 1) << out.output;
  for (const char* line :
       {"..\\EVIL1.TXT  refused: parent folder (..)", "C:DRIVE.TXT  drive letter C: removed",
        "\\ROOT3.TXT  leading \\ removed", "/ROOT4.TXT  leading / removed",
        "  control characters replaced by _"}) {
    EXPECT_NE(out.output.find(line), std::string::npos) << line << "\n" << out.output;
  }
  EXPECT_EQ(out.output.find('\x1b'), std::string::npos);
  for (const char* name : {"GOOD.TXT", "DRIVE.TXT", "ROOT3.TXT", "ROOT4.TXT", "_[2JX.TXT"}) {
    EXPECT_EQ(drive_.read(std::string("H/T/") + name), payload) << name;
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(drive_.path())) {
    if (entry.is_regular_file() &&
        entry.path().filename().string().find("EVIL") != std::string::npos)
      ++files;
  }
  EXPECT_EQ(files, 0);
}

TEST_F(ArcTools, DamagedArchivesFailCleanly) {
  ASSERT_EQ(pack({"C:\\OUT\\GOOD", "*.*"}).exit_code, 0);
  const std::string good = drive_.read("OUT/GOOD.ARC");
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x55;
  util::Bytes crushed = archiveOf({{"A.TXT", 2}, {"B.TXT", 8}}, view(good.substr(0, 500)));
  crushed[1] = 10;  // PAK's "crushed": named, skipped, and the rest still read
  struct Case {
    const char* what;
    std::string data;
    int exit_code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 3), 2, "is damaged: it ends inside an entry"},
      {"flipped byte", flipped, 1, "not extracted"},
      {"not an archive", "MZ just some program", 2, "is not an ARC file"},
      {"unknown method", std::string(crushed.begin(), crushed.end()), 1,
       "A.TXT  unknown method 10 (Crushed), skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive_.write("OUT/CASE.ARC", c.data);
    fs::remove_all((drive_ / "T"));
    const tf::support::ProcessResult out = drive_.run("PKUNPAK.EXE", {"C:\\OUT\\CASE", "C:\\T\\"});
    EXPECT_EQ(out.exit_code, c.exit_code) << out.output;
    EXPECT_NE(out.output.find(c.message), std::string::npos) << out.output;
  }
  const tf::support::ProcessResult missing = drive_.run("PKUNPAK.EXE", {"C:\\OUT\\NONE"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.output.find("Archive not found: C:\\OUT\\NONE.ARC"), std::string::npos)
      << missing.output;
}

// Entries too large to hold in memory go through a temporary file beside their target.
TEST_F(ArcTools, LargeEntriesAreStreamedThroughATemporaryFile) {
  const std::vector<std::string> small_memory = {"TALLYFORGE_ARC_IN_MEMORY=1000"};
  ASSERT_EQ(pack({"C:\\OUT\\B", "*.*"}).exit_code, 0);
  const tf::support::ProcessResult out =
      drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B", "C:\\T\\"}, "", "", small_memory);
  EXPECT_EQ(out.exit_code, 0) << out.output;
  expectSamplesIn("T");
  // A damaged large entry leaves the file already there alone, and no temporary file.
  std::string damaged = drive_.read("OUT/B.ARC");
  const size_t at = damaged.find("NOTES.TXT");
  ASSERT_NE(at, std::string::npos);
  damaged[at + 200] ^= 0x21;
  drive_.write("OUT/BAD.ARC", damaged);
  drive_.write("T/NOTES.TXT", "mine");
  const tf::support::ProcessResult bad = drive_.run(
      "PKUNPAK.EXE", {"-o", "C:\\OUT\\BAD", "C:\\T\\", "NOTES.TXT"}, "", "", small_memory);
  EXPECT_EQ(bad.exit_code, 1) << bad.output;
  EXPECT_NE(bad.output.find("not extracted"), std::string::npos) << bad.output;
  EXPECT_EQ(drive_.read("T/NOTES.TXT"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator((drive_ / "T")), fs::directory_iterator()),
            static_cast<long>(files_.size()));
}

TEST_F(ArcTools, OverwriteIsAskedUnlessTold) {
  ASSERT_EQ(pack({"C:\\OUT\\B", "NOTES.TXT"}).exit_code, 0);
  drive_.write("T/NOTES.TXT", "mine");
  tf::support::ProcessResult out = drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B"}, "T", "n\n");
  EXPECT_NE(out.output.find("NOTES.TXT already exists.  Overwrite (Y/N/A)?"), std::string::npos)
      << out.output;
  EXPECT_EQ(drive_.read("T/NOTES.TXT"), "mine");
  out = drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B"}, "T", "y\n");
  EXPECT_EQ(drive_.read("T/NOTES.TXT"), files_["notes.txt"]);
  drive_.write("T/NOTES.TXT", "mine");
  out = drive_.run("PKUNPAK.EXE", {"-o", "C:\\OUT\\B"}, "T");
  EXPECT_EQ(out.output.find("Overwrite"), std::string::npos);
  EXPECT_EQ(drive_.read("T/NOTES.TXT"), files_["notes.txt"]);
  // A read-only file is never replaced, neither from memory nor through a temporary file.
  drive_.write("T/NOTES.TXT", "mine");
  fs::permissions((drive_ / "T/NOTES.TXT"), fs::perms::owner_read);
  for (const char* memory : {"TALLYFORGE_ARC_IN_MEMORY=100000000", "TALLYFORGE_ARC_IN_MEMORY=10"}) {
    out = drive_.run("PKUNPAK.EXE", {"-o", "C:\\OUT\\B"}, "T", "", {memory});
    EXPECT_EQ(out.exit_code, 1) << memory << out.output;
    EXPECT_NE(out.output.find("NOTES.TXT  is read-only, not replaced"), std::string::npos)
        << out.output;
    EXPECT_EQ(drive_.read("T/NOTES.TXT"), "mine");
  }
}

// At a terminal the question takes one key, as on DOS: "y" alone replaces the file.
TEST_F(ArcTools, OverwriteQuestionTakesOneKeyAtATerminal) {
  ASSERT_EQ(pack({"C:\\OUT\\B", "NOTES.TXT"}).exit_code, 0);
  drive_.write("T/NOTES.TXT", "mine");
  const std::string prompt = "NOTES.TXT already exists.  Overwrite (Y/N/A)? ";
  tf::support::PtyRun result = tf::support::runAtTerminal(
      {tf::support::dosProgram("PKUNPAK.EXE"), "C:\\OUT\\B"},
      {{"TALLYFORGE_DRIVES", drive_.driveMap()}}, drive_ / "T", prompt, "y");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find(prompt + "y\r\n"), std::string::npos) << result.output;
  EXPECT_EQ(drive_.read("T/NOTES.TXT"), files_["notes.txt"]);
  EXPECT_TRUE(result.line_mode_back);
}

// The shell's command lines: a target folder typed without its closing backslash, a file to
// extract named after the archive (no target), and the conversion's TEMP#\ target.
TEST_F(ArcTools, TargetFolderRule) {
  ASSERT_EQ(pack({"C:\\OUT\\B", "*.*"}).exit_code, 0);
  fs::create_directories((drive_ / "WORK"));
  EXPECT_EQ(drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B.ARC", "C:\\WORK"}).exit_code, 0);
  EXPECT_EQ(drive_.read("WORK/RUNS.DAT"), files_["RUNS.DAT"]);
  EXPECT_EQ(drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B", "RUNS.DAT"}, "OUT").exit_code, 0);
  EXPECT_TRUE(fs::exists((drive_ / "OUT/RUNS.DAT")));
  EXPECT_FALSE(fs::exists((drive_ / "OUT/NOTES.TXT")));
  EXPECT_EQ(drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B", "C:\\OUT\\TEMP#\\"}, "OUT").exit_code, 0);
  expectSamplesIn("OUT/TEMP#");
  const tf::support::ProcessResult moved =
      drive_.run("PKPAK.EXE", {"-ma", "C:\\OUT\\NEW.ARC", "C:\\OUT\\TEMP#\\*.*"}, "OUT");
  EXPECT_EQ(moved.exit_code, 0) << moved.output;
  EXPECT_TRUE(fs::is_empty((drive_ / "OUT/TEMP#")));
  EXPECT_EQ(drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B", "NOTHING.*"}, "OUT").exit_code, 11);
  // A folder that does not exist, typed without its closing backslash, is named in the hint.
  const tf::support::ProcessResult missing =
      drive_.run("PKUNPAK.EXE", {"C:\\OUT\\B", "C:\\NEWDIR"});
  EXPECT_EQ(missing.exit_code, 11);
  EXPECT_NE(missing.output.find("write it as C:\\NEWDIR\\"), std::string::npos) << missing.output;
}

TEST_F(ArcTools, JoinedSelfExtractorUnpacksItself) {
  ASSERT_EQ(pack({"C:\\OUT\\BACKUP", "*.*"}).exit_code, 0);
  std::ifstream stub_file(tf::support::dosProgram("PKSFX.PGM"), std::ios::binary);
  const std::string stub_bytes(std::istreambuf_iterator<char>(stub_file), {});
  ASSERT_FALSE(stub_bytes.empty());
  drive_.write("SFX/BACKUP.EXE", stub_bytes + drive_.read("OUT/BACKUP.ARC"));
  fs::permissions((drive_ / "SFX/BACKUP.EXE"), fs::perms::owner_all);
  const tf::support::ProcessResult out = drive_.run((drive_ / "SFX/BACKUP.EXE"), {}, "SFX");
  EXPECT_EQ(out.exit_code, 0) << out.output;
  expectSamplesIn("SFX");
  // A first name ending in '\' is the folder to unpack into, as with PKUNPAK.
  const tf::support::ProcessResult into =
      drive_.run((drive_ / "SFX/BACKUP.EXE"), {"C:\\ELSE\\"}, "SFX");
  EXPECT_EQ(into.exit_code, 0) << into.output;
  expectSamplesIn("ELSE");
  // PKUNPAK reads the joined program as an archive too.
  EXPECT_EQ(drive_.run("PKUNPAK.EXE", {"-t", "C:\\SFX\\BACKUP.EXE"}).exit_code, 0);
  // Cut short, the joined program says it is damaged and unpacks nothing, not even the files
  // of an archive stored inside it (which a search past the damage would find).
  fs::create_directories((drive_ / "IN"));
  ASSERT_EQ(pack({"C:\\IN\\INNER", "NOTES.TXT"}).exit_code, 0);
  drive_.write("IN/ZZZ.BIN", files_["NOISE.BIN"]);
  ASSERT_EQ(
      drive_.run("PKPAK.EXE", {"C:\\OUT\\OUTER", "*.*"}, "IN", "", {"TALLYFORGE_ARC_METHOD=2"})
          .exit_code,
      0);
  const std::string outer = drive_.read("OUT/OUTER.ARC");
  drive_.write("CUT/CUT.EXE", stub_bytes + outer.substr(0, outer.size() - 1000));
  fs::permissions((drive_ / "CUT/CUT.EXE"), fs::perms::owner_all);
  const tf::support::ProcessResult cut = drive_.run((drive_ / "CUT/CUT.EXE"), {}, "CUT");
  EXPECT_EQ(cut.exit_code, 2) << cut.output;
  EXPECT_NE(cut.output.find("CUT.EXE is damaged: it ends inside an entry"), std::string::npos)
      << cut.output;
  EXPECT_FALSE(fs::exists((drive_ / "CUT/NOTES.TXT")));
  const tf::support::ProcessResult cut_tested =
      drive_.run("PKUNPAK.EXE", {"-t", "C:\\CUT\\CUT.EXE"});
  EXPECT_EQ(cut_tested.exit_code, 2) << cut_tested.output;
  EXPECT_NE(cut_tested.output.find("CUT.EXE is damaged"), std::string::npos) << cut_tested.output;
  // The stub alone says what it is for.
  const tf::support::ProcessResult alone = drive_.run("PKSFX.PGM", {}, "SFX");
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_NE(alone.output.find("COPY /B PKSFX.PGM + NAME.ARC NAME.EXE"), std::string::npos)
      << alone.output;
}

// The shell's own way: COPY /B of the stub and the archive at our interpreter, then the new
// program run by its name.
TEST_F(ArcTools, SelfExtractorMadeAndRunThroughCommandCom) {
  if (!fs::exists(tf::support::dosProgram("COMMAND.COM")))
    GTEST_SKIP() << "COMMAND.COM is not built";
  const std::vector<std::string> drives = {"TALLYFORGE_DRIVES=C=" + drive_.path() +
                                           ";Z=" + tf::support::dosProgramsFolder()};
  ASSERT_EQ(pack({"BACKUP", "*.*"}).exit_code, 0);
  auto command = [&](const std::string& line, const std::string& cwd) {
    return drive_.run("COMMAND.COM", {"/C", line}, cwd, "", drives);
  };
  EXPECT_EQ(command("COPY Z:\\PKSFX.PGM C:\\SRC", "SRC").exit_code, 0);
  const tf::support::ProcessResult joined =
      command("Copy /b pksfx.pgm + BACKUP.ARC BACKUP.EXE", "SRC");
  ASSERT_TRUE(fs::exists((drive_ / "SRC/BACKUP.EXE"))) << joined.output;
  fs::create_directories((drive_ / "RUN"));
  const tf::support::ProcessResult ran = command("C:\\SRC\\BACKUP", "RUN");
  EXPECT_NE(ran.output.find("Unpacking: NOTES.TXT"), std::string::npos) << ran.output;
  expectSamplesIn("RUN");
}

// The ways users write a command line: options after '-' or '/', in either case, combined, or
// after the archive name; the archive without its extension and in any case; wildcards.
TEST_F(ArcTools, CommandLineSpellings) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int exit_code;
    const char* shows;
  };
  const std::vector<Case> cases = {
      {"PKPAK.EXE", {"/A", "c:\\out\\Mixed", "NOTES.TXT"}, 0, "Creating c:\\out\\Mixed.ARC"},
      {"PKPAK.EXE", {"C:\\OUT\\MIXED.arc", "-a", "RUNS.DAT"}, 0, "Adding:   RUNS.DAT"},
      {"PKPAK.EXE", {"c:\\out\\mixed", "/V"}, 0, "RUNS.DAT"},
      {"PKUNPAK.EXE", {"-T", "C:\\OUT\\MIXED"}, 0, "No errors detected"},
      {"PKPAK.EXE", {"-ma", "C:\\OUT\\SECOND", "EMPTY.TXT"}, 0, "1 file(s) moved"},
      {"PKUNPAK.EXE", {"-t", "C:\\OUT\\*.ARC"}, 0, "Testing C:\\OUT\\SECOND.ARC"},
      {"PKUNPAK.EXE", {"-v", "C:\\OUT\\*", "NOTES.TXT"}, 0, "NOTES.TXT"},  // not in SECOND.ARC
      {"PKUNPAK.EXE", {"-v", "C:\\OUT\\*", "NONE.TXT"}, 11, "No matching files"},
      {"PKPAK.EXE", {"-v", "C:\\OUT\\*.ARC"}, 3, "Wildcards are not allowed in the archive name"},
      {"PKPAK.EXE",
       {"-a", "C:\\OUT\\M*", "NOTES.TXT"},
       3,
       "Wildcards are not allowed in the archive name"},
      {"PKPAK.EXE", {"-x", "C:\\OUT\\MIXED"}, 3, "Unknown option: -x"},
      {"PKPAK.EXE", {"-dv", "C:\\OUT\\MIXED"}, 3, "Conflicting options: -dv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0] + " " + c.args[1]);
    const tf::support::ProcessResult out = drive_.run(c.program, c.args, "SRC");
    EXPECT_EQ(out.exit_code, c.exit_code) << out.output;
    EXPECT_NE(out.output.find(c.shows), std::string::npos) << out.output;
  }
  // An error in one archive is not hidden by another that holds no match.
  drive_.write("OUT/SECOND.ARC", drive_.read("OUT/SECOND.ARC").substr(0, 20));
  const tf::support::ProcessResult worst =
      drive_.run("PKUNPAK.EXE", {"-t", "C:\\OUT\\*.ARC", "EMPTY.TXT"});
  EXPECT_EQ(worst.exit_code, 2) << worst.output;
  EXPECT_TRUE(fs::exists((drive_ / "OUT/MIXED.ARC")));  // new files are named upper case
  EXPECT_EQ(drive_.run("nomarch", {"-t", (drive_ / "OUT/MIXED.ARC")}).exit_code, 0);
}

TEST_F(ArcTools, InstructionsFitOneScreen) {
  for (const char* program : {"PKPAK.EXE", "PKUNPAK.EXE"}) {
    SCOPED_TRACE(program);
    const tf::support::ProcessResult out = drive_.run(program, {});
    EXPECT_EQ(out.exit_code, 0);
    std::istringstream lines(out.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_GT(count, 5);
    EXPECT_LE(count, 23);
  }
}

}  // namespace
}  // namespace arc::testing
