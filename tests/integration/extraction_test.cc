// What every extractor does when it puts a file on the host, checked once as a table over PKUNZIP,
// PKUNPAK and LHARC and the three self-extracting programs, which all write through one shared
// writer: replacing a file never touches a file of the user's named like the temporary one, nor
// a read-only file; Ctrl-C leaves no half file; names are cleaned the same way in every format.
// The archives with awkward names are made here byte by byte, and Debian's readers check them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interpreter/tests/process_harness.h"
#include "tests/support/pty.h"
#include "utilities/common/crc16_arc.h"

namespace {

namespace fs = std::filesystem;
using cmd::testing::Outcome;
using cmd::testing::TempFolder;

// One extractor: how its archive is made from C:\SRC (through COMMAND.COM, as a user would),
// and how it is run with its switch to replace without asking.
struct Extractor {
  const char* name;
  std::vector<std::string> make;  // command lines run in C:\SRC; the last leaves C:\A\T.<ext>
  const char* file;               // the archive or program made, below C:\A
  const char* program;            // the program that extracts ("" for the self-extractor itself)
  const char* replace_switch;
  const char* full_disk_says;  // its message when a file cannot be written whole
  int full_disk_status;
  // TALLYFORGE_ARC_IN_MEMORY for PKUNPAK: "1" decodes every entry straight into its file.
  const char* arc_in_memory = "";
};

// Every extractor asks the same way.
constexpr const char* kQuestion = "already exists.  Overwrite";
constexpr const char* kTooLarge = "cannot write: File too large";

const Extractor kExtractors[] = {
    {"PKUNZIP", {"PKZIP C:\\A\\T *.*"}, "T.ZIP", "PKUNZIP.EXE", "-o", "Disk full", 5},
    {"PKUNPAK", {"PKPAK -a C:\\A\\T *.*"}, "T.ARC", "PKUNPAK.EXE", "-o", kTooLarge, 1},
    {"PKUNPAK_streamed",
     {"PKPAK -a C:\\A\\T *.*"},
     "T.ARC",
     "PKUNPAK.EXE",
     "-o",
     kTooLarge,
     1,
     "1"},
    {"LHARC", {"LHARC a C:\\A\\T *.*"}, "T.LZH", "LHARC.EXE", "/o", kTooLarge, 1},
    {"ZIPSFX", {"PKZIP C:\\A\\T *.*", "ZIP2EXE C:\\A\\T"}, "T.EXE", "", "-o", "Disk full", 5},
    {"PKSFX",
     {"PKPAK -a C:\\A\\T *.*", "COPY /B Z:\\PKSFX.PGM + C:\\A\\T.ARC C:\\A\\T.EXE"},
     "T.EXE",
     "",
     "-o",
     kTooLarge,
     1},
    {"LHSFX", {"LHARC a C:\\A\\T *.*", "LHARC s /x C:\\A\\T"}, "T.EXE", "", "/o", kTooLarge, 1},
};

void PrintTo(const Extractor& e, std::ostream* out) { *out << e.name; }

std::string dosPrograms() { return fs::path(cmd::testing::commandCom()).parent_path(); }

class Extraction : public ::testing::TestWithParam<Extractor> {
 protected:
  std::map<std::string, std::string> env() const {
    std::map<std::string, std::string> env = {
        {"TALLYFORGE_DRIVES", "C=" + drive_.path() + ";Z=" + dosPrograms()}};
    if (*GetParam().arc_in_memory) env["TALLYFORGE_ARC_IN_MEMORY"] = GetParam().arc_in_memory;
    return env;
  }

  // Packs the files of C:\SRC into the extractor's archive (or program).
  void make(const std::map<std::string, std::string>& files) {
    fs::remove_all(drive_.path() + "/SRC");
    fs::remove_all(drive_.path() + "/A");
    for (const auto& [name, data] : files) drive_.write("SRC/" + name, data);
    drive_.makeFolder("A");
    for (const std::string& line : GetParam().make) {
      cmd::testing::Run r;
      r.args = {"/C", line};
      r.cwd = drive_.path() + "/SRC";
      r.env = env();
      const Outcome o = cmd::testing::runProgram(cmd::testing::commandCom(), r);
      ASSERT_EQ(o.exit_code, 0) << line << ":\n" << o.output;
    }
    ASSERT_TRUE(drive_.exists(std::string("A/") + GetParam().file));
  }

  // The program and its arguments that extract everything into C:\W (the self-extractors unpack
  // where they run, which is C:\W).
  std::vector<std::string> command(bool replace) const {
    const Extractor& e = GetParam();
    std::vector<std::string> argv;
    if (*e.program) {
      argv = {dosPrograms() + "/" + e.program};
      if (std::string(e.name) == "LHARC") argv.push_back("x");
      if (replace) argv.push_back(e.replace_switch);
      argv.push_back(std::string("C:\\A\\") + e.file);
      argv.push_back("C:\\W\\");
    } else {
      argv = {drive_.path() + "/A/" + e.file};
      if (replace) argv.push_back(e.replace_switch);
    }
    return argv;
  }

  Outcome extract(bool replace, const std::string& input = "") {
    const std::vector<std::string> argv = command(replace);
    cmd::testing::Run r;
    r.args.assign(argv.begin() + 1, argv.end());
    r.cwd = drive_.path() + "/W";
    r.env = env();
    r.input = input;
    return cmd::testing::runProgram(argv[0], r);
  }

  // Starts the extractor in C:\W with its output going to C:\OUTPUT.TXT (and, when
  // `file_size_limit` is set, a full disk as write() sees it); the pid, or -1.
  pid_t start(const std::vector<std::string>& argv, rlim_t file_size_limit = 0) const {
    const std::string output = drive_.path() + "/OUTPUT.TXT";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : env()) setenv(name.c_str(), value.c_str(), 1);
    if (chdir((drive_.path() + "/W").c_str()) != 0) _exit(126);
    if (!freopen(output.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0 ||
        !freopen("/dev/null", "r", stdin))
      _exit(126);
    if (file_size_limit != 0) {
      const struct rlimit limit = {file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  std::vector<std::string> filesIn(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(drive_.path() + "/" + relative))
      names.push_back(fs::relative(e.path(), drive_.path() + "/" + relative).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder drive_;
  cmd::testing::KeepWorkingDirectory keep_;
};

// A file of the user's named like the temporary file of a replacement is never opened: it was
// lost to PKUNPAK -o once. Replacing without asking and after a "y" both keep it.
TEST_P(Extraction, ReplacingKeepsAUsersFileNamedLikeTheTemporary) {
  make({{"NOTES.TXT", "from the archive"}});
  for (const bool ask : {false, true}) {
    SCOPED_TRACE(ask ? "answered y" : "replace switch");
    fs::remove_all(drive_.path() + "/W");
    drive_.write("W/NOTES.TXT", "old");
    drive_.write("W/NOTES.TXT.$$$", "the user's");
    const Outcome o = extract(!ask, ask ? "y\n" : "");
    EXPECT_EQ(o.exit_code, 0) << o.output;
    EXPECT_EQ(drive_.read("W/NOTES.TXT"), "from the archive") << o.output;
    EXPECT_EQ(drive_.read("W/NOTES.TXT.$$$"), "the user's");
    EXPECT_EQ(filesIn("W"), (std::vector<std::string>{"NOTES.TXT", "NOTES.TXT.$$$"}));
    if (ask) {
      EXPECT_NE(o.output.find(kQuestion), std::string::npos) << o.output;
    }
  }
}

// Answered "n", or a read-only file (which DOS cannot open for writing), the file stays as it
// was, and the other files are still extracted.
TEST_P(Extraction, KeptAndReadOnlyFilesStayAsTheyWere) {
  make({{"KEEP.TXT", "new keep"}, {"LOCKED.TXT", "new locked"}, {"FRESH.TXT", "fresh"}});
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace switch" : "answered n");
    fs::remove_all(drive_.path() + "/W");
    drive_.write("W/KEEP.TXT", "old keep");
    drive_.write("W/LOCKED.TXT", "old locked", 0444);
    const Outcome o = extract(replace, "n\nn\n");
    EXPECT_EQ(o.exit_code, 1) << o.output;  // the read-only file is a file not extracted
    EXPECT_NE(o.output.find("LOCKED.TXT"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("is read-only, not replaced"), std::string::npos) << o.output;
    EXPECT_EQ(drive_.read("W/KEEP.TXT"), replace ? "new keep" : "old keep");
    EXPECT_EQ(drive_.read("W/LOCKED.TXT"), "old locked");
    EXPECT_EQ(drive_.read("W/FRESH.TXT"), "fresh");
    EXPECT_EQ(filesIn("W"), (std::vector<std::string>{"FRESH.TXT", "KEEP.TXT", "LOCKED.TXT"}));
  }
}

// Ctrl-C at the question ends the program and keeps the file; the terminal gets its line mode
// back.
TEST_P(Extraction, CtrlCAtTheQuestionKeepsTheFile) {
  make({{"F.TXT", "from the archive"}});
  drive_.write("W/F.TXT", "mine");
  tf::support::PtyRun result =
      tf::support::runAtTerminal(command(false), env(), drive_.path() + "/W", kQuestion, "\x03");
  EXPECT_EQ(result.status, 128 + SIGINT) << result.output;
  EXPECT_TRUE(result.line_mode_back);
  EXPECT_EQ(drive_.read("W/F.TXT"), "mine");
  EXPECT_EQ(filesIn("W"), (std::vector<std::string>{"F.TXT"}));
}

// Interrupted while a large file is being written (SIGINT, or SIGTERM at the end of a session):
// no temporary file stays behind, and the file is either the old one or the whole new one,
// whenever the signal lands. The signal is sent as soon as the temporary file appears.
TEST_P(Extraction, InterruptLeavesTheOldFileOrTheWholeNewOne) {
  std::string big;
  for (uint64_t i = 0; big.size() < (6u << 20); ++i)
    big += "line " + std::to_string(i * 7919 % 100003) + "\r\n";
  make({{"BIG.TXT", big}});
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    fs::remove_all(drive_.path() + "/W");
    drive_.write("W/BIG.TXT", "mine");
    const pid_t pid = start(command(true));
    ASSERT_GE(pid, 0);
    const std::string temporary = drive_.path() + "/W/BIG.TXT.$$$";
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && !fs::exists(temporary)) sched_yield();
    if (ended == 0) {
      kill(pid, signal_number);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == signal_number)
        << status;
    EXPECT_EQ(filesIn("W"), (std::vector<std::string>{"BIG.TXT"}));
    const std::string now = drive_.read("W/BIG.TXT");
    EXPECT_TRUE(now == "mine" || now == big) << now.size() << " bytes";
  }
}

// A full disk half-way through a file: a file being replaced stays whole, and so does a file of
// the user's named like the temporary; a new file is not left behind cut short.
TEST_P(Extraction, AFullDiskLosesNothing) {
  std::string noise(200000, '\0');
  uint32_t state = 9;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  make({{"BIG.BIN", noise}});
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replaced" : "new");
    fs::remove_all(drive_.path() + "/W");
    drive_.makeFolder("W");
    if (existing) {
      drive_.write("W/BIG.BIN", "old");
      drive_.write("W/BIG.BIN.$$$", "the user's");
    }
    const pid_t pid = start(command(true), 51200);
    ASSERT_GE(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string output = drive_.read("OUTPUT.TXT");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == GetParam().full_disk_status)
        << status << "\n"
        << output;
    EXPECT_NE(output.find(GetParam().full_disk_says), std::string::npos) << output;
    if (existing) {
      EXPECT_TRUE(drive_.read("W/BIG.BIN") == "old");  // not EQ: 200 KB of noise if it fails
      EXPECT_EQ(drive_.read("W/BIG.BIN.$$$"), "the user's");
      EXPECT_EQ(filesIn("W"), (std::vector<std::string>{"BIG.BIN", "BIG.BIN.$$$"}));
    } else {
      EXPECT_TRUE(fs::is_empty(drive_.path() + "/W")) << output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Extraction, ::testing::ValuesIn(kExtractors),
                         [](const auto& test) { return std::string(test.param.name); });

// Stored archives made byte by byte, so that any name at all can be put in them.
struct Stored {
  std::string name;  // as the archive holds it
  std::string data;
};

void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

uint32_t crc32(const std::string& data) {
  uint32_t crc = 0xffffffff;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

uint16_t crc16(const std::string& data) { return util::crc16Arc(0, data.data(), data.size()); }

constexpr uint16_t kDosTime = 0x6000, kDosDate = 0x5a21;  // 1 January 2025, 12:00

// Method 0 entries; a name with bytes above 127 is flagged as UTF-8 (libzip takes a flagged name
// with C0 controls for a damaged archive, so the others are left as CP437).
std::string zipOf(const std::vector<Stored>& entries) {
  std::string out, central;
  for (const Stored& e : entries) {
    std::string common;
    const bool utf8 = std::any_of(e.name.begin(), e.name.end(), [](char c) { return c & 0x80; });
    put16(common, 20);
    put16(common, utf8 ? 0x0800 : 0);
    put16(common, 0);
    put16(common, kDosTime);
    put16(common, kDosDate);
    put32(common, crc32(e.data));
    put32(common, static_cast<uint32_t>(e.data.size()));
    put32(common, static_cast<uint32_t>(e.data.size()));
    put16(common, static_cast<uint32_t>(e.name.size()));
    put16(common, 0);
    put32(central, 0x02014b50);
    put16(central, 20);
    central += common;
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, static_cast<uint32_t>(out.size()));
    central += e.name;
    put32(out, 0x04034b50);
    out += common + e.name + e.data;
  }
  const uint32_t at = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put32(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, at);
  put16(out, 0);
  return out;
}

// Method 2 (stored) entries; the name field holds 12 characters and a NUL.
std::string arcOf(const std::vector<Stored>& entries) {
  std::string out;
  for (const Stored& e : entries) {
    out += '\x1a';
    out += '\x02';
    std::string name = e.name.substr(0, 12);
    name.resize(13, '\0');
    out += name;
    put32(out, static_cast<uint32_t>(e.data.size()));
    put16(out, kDosDate);
    put16(out, kDosTime);
    put16(out, crc16(e.data));
    put32(out, static_cast<uint32_t>(e.data.size()));
    out += e.data;
  }
  return out + std::string("\x1a\x00", 2);
}

// Level-0 headers, method -lh0-.
std::string lzhOf(const std::vector<Stored>& entries) {
  std::string out;
  for (const Stored& e : entries) {
    std::string header = "-lh0-";
    put32(header, static_cast<uint32_t>(e.data.size()));
    put32(header, static_cast<uint32_t>(e.data.size()));
    put16(header, kDosTime);
    put16(header, kDosDate);
    header += '\x20';
    header += '\x00';
    header += static_cast<char>(e.name.size());
    header += e.name;
    put16(header, crc16(e.data));
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    out += static_cast<char>(header.size());
    out += static_cast<char>(sum & 0xff);
    out += header + e.data;
  }
  return out + std::string(1, '\0');
}

struct Format {
  const char* name;
  const char* extension;
  std::string (*build)(const std::vector<Stored>&);
  std::vector<std::string> extract;    // the program and its switches; archive and C:\W\ follow
  std::vector<std::string> peer_test;  // Debian's reader, to show the archive is sound
  bool bsdtar_reads = false;           // bsdtar, which strips roots and drives as we do
};

const Format kFormats[] = {
    {"ZIP", ".ZIP", zipOf, {"PKUNZIP.EXE", "-d"}, {"/usr/bin/unzip", "-tq"}, true},
    {"ARC", ".ARC", arcOf, {"PKUNPAK.EXE"}, {"/usr/bin/nomarch", "-t"}, false},
    {"LZH", ".LZH", lzhOf, {"LHARC.EXE", "x"}, {"/usr/bin/lhasa", "t"}, true},
};

void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

class EntryNames : public ::testing::TestWithParam<Format> {
 protected:
  // Writes the archive, checks it with the peer, extracts it into C:\W with `input` answering.
  Outcome extract(const std::vector<Stored>& entries, const std::string& input = "") {
    const Format& f = GetParam();
    const std::string archive = std::string("N") + f.extension;
    drive_.write(archive, f.build(entries));
    cmd::testing::Run peer;
    peer.args.assign(f.peer_test.begin() + 1, f.peer_test.end());
    peer.args.push_back(drive_.path() + "/" + archive);
    const Outcome checked = cmd::testing::runProgram(f.peer_test.front(), peer);
    EXPECT_EQ(checked.exit_code, 0) << f.peer_test.front() << ":\n" << checked.output;
    fs::remove_all(drive_.path() + "/W");
    drive_.makeFolder("W");
    cmd::testing::Run r;
    r.args.assign(f.extract.begin() + 1, f.extract.end());
    r.args.push_back("C:\\" + archive);
    r.args.push_back("C:\\W\\");
    r.env = {{"TALLYFORGE_DRIVES", "C=" + drive_.path() + ";Z=" + dosPrograms()}};
    r.cwd = drive_.path();
    r.input = input;
    return cmd::testing::runProgram(dosPrograms() + "/" + f.extract.front(), r);
  }

  std::vector<std::string> filesInW() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(drive_.path() + "/W"))
      if (e.is_regular_file())
        names.push_back(fs::relative(e.path(), drive_.path() + "/W").string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder drive_;
  cmd::testing::KeepWorkingDirectory keep_;
};

// One name per row: what the archive holds (per format, where the format can hold it), the host
// file it becomes ("" when refused), and the line that says so.
struct NameCase {
  const char* what;
  const char* zip;
  const char* arc;
  const char* lzh;
  const char* made;
  const char* says;
  bool as_bsdtar = false;  // bsdtar makes the same file
};

const NameCase kNames[] = {
    {"escape", "A\x1b[7mB.TXT", "A\x1b[7mB.TXT", "A\x1b[7mB.TXT", "A_[7mB.TXT",
     "control characters replaced by _"},
    {"bell", "BEL\x07.TXT", "BEL\x07.TXT", "BEL\x07.TXT", "BEL_.TXT",
     "control characters replaced by _"},
    {"cr lf", "CR\rLF\n.TXT", "CR\rLF\n.TXT", "CR\rLF\n.TXT", "CR_LF_.TXT",
     "control characters replaced by _"},
    {"delete", "DEL\x7f.TXT", "DEL\x7f.TXT", "DEL\x7f.TXT", "DEL_.TXT",
     "control characters replaced by _"},
    // CP437 has no C1 controls (0x9B is a cent sign there): only a UTF-8 name holds one.
    {"c1", "C1\xc2\x9b.TXT", nullptr, nullptr, "C1_.TXT", "control characters replaced by _"},
    {"leading separator", "/SUBDIR/HELLO.TXT", "\\HELLO.TXT", "\\SUBDIR\\HELLO.TXT", nullptr,
     "removed", true},
    // MacLHA keeps a folder of its own at the root of every name.
    {"mac root folder", nullptr, nullptr, "/Untitled/READ.ME", "Untitled/READ.ME",
     "leading \\ removed", true},
    {"drive letter", "C:/DRIVE.TXT", "C:DRIVE.TXT", "C:\\DRIVE.TXT", "DRIVE.TXT",
     "drive letter C: removed", true},
    {"parent folder", "../UP.TXT", "..\\UP.TXT", "..\\UP.TXT", "", "parent folder (..)"},
};

TEST_P(EntryNames, ControlsBecomeUnderscoresRootsAreStrippedAndParentsRefused) {
  const Format& f = GetParam();
  for (const NameCase& c : kNames) {
    const char* stored = f.name == std::string("ZIP")   ? c.zip
                         : f.name == std::string("ARC") ? c.arc
                                                        : c.lzh;
    if (!stored) continue;
    SCOPED_TRACE(c.what);
    std::string made = c.made ? c.made : "";
    if (!c.made) made = f.name == std::string("ARC") ? "HELLO.TXT" : "SUBDIR/HELLO.TXT";
    const Outcome o = extract({{stored, "payload"}, {"GOOD.TXT", "good"}});
    EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find('\x1b'), std::string::npos);
    std::vector<std::string> expected = {"GOOD.TXT"};
    if (!made.empty()) expected.push_back(made);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInW(), expected) << o.output;
    if (!made.empty()) {
      EXPECT_EQ(drive_.read("W/" + made), "payload");
    }
    EXPECT_FALSE(drive_.exists("UP.TXT"));
    if (c.as_bsdtar && f.bsdtar_reads) {
      fs::remove_all(drive_.path() + "/W");
      drive_.makeFolder("W");
      cmd::testing::Run peer;
      peer.args = {"-C", drive_.path() + "/W", "-xf", drive_.path() + "/N" + f.extension};
      const Outcome by_peer = cmd::testing::runProgram("/usr/bin/bsdtar", peer);
      EXPECT_EQ(by_peer.exit_code, 0) << by_peer.output;
      EXPECT_EQ(filesInW(), expected) << "bsdtar:\n" << by_peer.output;
    }
  }
}

// DOS cannot tell CASE.TXT from Case.txt: the second is the same file, so it is asked about like
// an exact duplicate and never becomes a second host file.
TEST_P(EntryNames, NamesDifferingOnlyInCaseAreOneDosFile) {
  const std::vector<Stored> entries = {{"CASE.TXT", "first"}, {"Case.txt", "second"}};
  struct Answer {
    const char* input;
    const char* kept;
  };
  for (const Answer& a : {Answer{"n\n", "first"}, Answer{"y\n", "second"}}) {
    SCOPED_TRACE(a.input);
    const Outcome o = extract(entries, a.input);
    EXPECT_NE(o.output.find("already exists"), std::string::npos) << o.output;
    EXPECT_EQ(filesInW(), (std::vector<std::string>{"CASE.TXT"})) << o.output;
    EXPECT_EQ(drive_.read("W/CASE.TXT"), a.kept);
  }
}

INSTANTIATE_TEST_SUITE_P(All, EntryNames, ::testing::ValuesIn(kFormats),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
