// Host names DOS never had, through COMMAND.COM and the utilities as real processes: every one
// is listed under its DOS name, reached by it (and by its host name typed in full), copied,
// renamed, deleted and entered; its alias is the same in every program and on every run; the
// archivers keep what their format holds, as Debian's peers read it; and nothing the user has
// is ever renamed on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/dos_name.h"
#include "doslib/wildcard.h"
#include "interpreter/tests/process_harness.h"
#include "tests/support/host_names.h"

namespace {

namespace fs = std::filesystem;
using cmd::testing::lf;
using tf::support::awkwardHostNames;
using tf::support::HostName;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The names in a host folder, sorted.
std::set<std::string> hostNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class DosNames : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const HostName& n : awkwardHostNames()) {
      drive.write("F/" + n.host, "text of " + n.host + "\r\n");
      drive.makeFolder("D/" + n.host);
    }
    drive.makeFolder("COPIES");
    made_files_ = hostNames(drive / "F");
    made_folders_ = hostNames(drive / "D");
  }
  // COMMAND.COM /C `line` in C:\`folder`, its output with LF line ends.
  std::string run(const std::string& line, const std::string& folder = "F") {
    cmd::testing::Run how;
    how.args = {"/C", line};
    how.env = {{"TALLYFORGE_DRIVES", drive.driveMap() + ";Z=" + tf::support::dosProgramsFolder()}};
    how.cwd = drive / folder;
    return lf(cmd::testing::runProgram(cmd::testing::commandCom(), how).output);
  }
  std::string commandLine(const std::string& line) { return run(line, ""); }
  // DOS text for the /C line (the host's UTF-8 of CP437 bytes).
  static std::string typed(const std::string& dos_text) { return dos::cp437ToUtf8(dos_text); }

  cmd::testing::TempFolder drive{"dos-names"};
  std::set<std::string> made_files_, made_folders_;
};

TEST_F(DosNames, DirListsEveryNameUnderItsDosName) {
  std::vector<std::string> expected;
  for (const HostName& n : awkwardHostNames()) expected.push_back(typed(n.dos));
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return dos::utf8ToCp437(a) < dos::utf8ToCp437(b);
  });
  EXPECT_EQ(lines(commandLine("DIR /A /B C:\\F")), expected);
  // The long listing: the 8.3 columns, and the host name after them for a name with an alias.
  const std::vector<std::string> listed = lines(commandLine("DIR /A C:\\F"));
  for (const HostName& n : awkwardHostNames()) {
    SCOPED_TRACE(n.host);
    const size_t dot = n.dos.find('.');
    std::string columns = n.dos.substr(0, dot);
    columns.resize(8, ' ');
    columns += " " + (dot == std::string::npos ? std::string() : n.dos.substr(dot + 1));
    const auto line = std::find_if(listed.begin(), listed.end(), [&](const std::string& l) {
      return l.rfind(typed(columns), 0) == 0;
    });
    ASSERT_NE(line, listed.end()) << commandLine("DIR /A C:\\F");
    const bool aliased = !dos::equalsIgnoringCase(dos::hostTextToDos(n.host), n.dos);
    const std::string tail = "  " + typed(dos::hostTextToDos(n.host));
    EXPECT_EQ(line->size() >= tail.size() &&
                  line->compare(line->size() - tail.size(), tail.size(), tail) == 0,
              aliased)
        << *line;
  }
}

TEST_F(DosNames, TypeCopyRenDelAndCdReachEveryName) {
  int i = 0;
  for (const HostName& n : awkwardHostNames()) {
    SCOPED_TRACE(n.host);
    const std::string text = "text of " + n.host + "\n";
    EXPECT_EQ(run("TYPE " + typed(n.dos)), text);
    // Typed in full, as the host spells it (the twin spelt like NOTES.TXT but for case is the
    // one typing its own name reaches).
    EXPECT_EQ(run("TYPE \"" + n.host + "\""), text) << "typed in full";
    // COPY to a folder keeps the host name (DOS's COPY passes over hidden files).
    const std::string copies = "COPIES/" + std::to_string(i);
    drive.makeFolder(copies);
    if (!n.hidden) {
      EXPECT_EQ(run("COPY " + typed(n.dos) + " \\COPIES\\" + std::to_string(i)),
                "        1 file(s) copied\n");
      EXPECT_EQ(drive.read(copies + "/" + n.host), "text of " + n.host + "\r\n");
      // REN gives the copy a name of DOS's own, upper case; DEL takes exactly that file. Alone
      // in its folder, the copy has the DOS name of no twin or clash.
      EXPECT_EQ(run("REN " + typed(dos::dosNameAlone(n.host)) + " renamed.txt", copies), "");
      EXPECT_TRUE(drive.exists(copies + "/RENAMED.TXT"));
      EXPECT_FALSE(drive.exists(copies + "/" + n.host));
      EXPECT_EQ(run("DEL renamed.txt", copies), "");
      EXPECT_TRUE(fs::is_empty(drive / copies));
    }
    // CD by the DOS name, and CD says where, in DOS names.
    drive.write("D/WHERE.BAT", "@CD " + typed(n.dos) + "\r\n@CD\r\n");
    EXPECT_EQ(run("WHERE", "D"), typed("C:\\D\\" + n.dos) + "\n");
    ++i;
  }
  // The originals were only read: every host name is as it was made.
  EXPECT_EQ(hostNames(drive / "F"), made_files_);
  ::unlink((drive / "D/WHERE.BAT").c_str());
  EXPECT_EQ(hostNames(drive / "D"), made_folders_);
}

// The same alias in the interpreter and in the utilities it starts, and on every run.
TEST_F(DosNames, EveryProgramGivesEachNameTheSameDosName) {
  const std::string dir = commandLine("DIR /A /B C:\\F");
  const std::string search = commandLine("SEARCH C:\\F\\*.*");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(commandLine("DIR /A /B C:\\F"), dir);
    EXPECT_EQ(commandLine("SEARCH C:\\F\\*.*"), search);
  }
  for (const HostName& n : awkwardHostNames()) {
    if (n.hidden) continue;  // SEARCH, as DIR without /A, passes over hidden names
    EXPECT_NE(search.find(typed("C:\\F\\" + n.dos) + "\n"), std::string::npos) << n.host << "\n"
                                                                               << search;
  }
  // MOVE names what it moves by the same names. Of the case twins the first to arrive is the
  // one the other's host name reaches there, so the other is asked about and stays.
  const std::string moved = commandLine("MOVE C:\\F\\*.TXT C:\\COPIES");
  for (const HostName& n : awkwardHostNames()) {
    if (n.dos.size() < 4 || n.dos.substr(n.dos.size() - 4) != ".TXT") continue;
    const std::string line = typed("C:\\F\\" + n.dos + " => C:\\COPIES\\");
    if (n.host == "notes.txt") {
      EXPECT_NE(moved.find(line + "NOTES.TXT [not replaced]"), std::string::npos) << moved;
      EXPECT_TRUE(drive.exists("F/notes.txt"));
    } else {
      EXPECT_NE(moved.find(line + typed(n.dos) + " [ok]"), std::string::npos) << n.host << moved;
    }
  }
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F; });
}

bool hasCaseTwin(const HostName& name) {
  return std::count_if(awkwardHostNames().begin(), awkwardHostNames().end(),
                       [&](const HostName& other) {
                         return dos::equalsIgnoringCase(other.host, name.host);
                       }) > 1;
}

// A folder of long names through our archivers and Debian's: ZIP and LZH keep the host names,
// ARC the DOS names; each peer unpacks the files under those names, whole.
TEST_F(DosNames, ArchiversKeepWhatTheirFormatsHold) {
  struct Peer {
    std::string pack;                 // our command line in C:\F, the archive to C:\OUT
    std::vector<std::string> unpack;  // the peer's, run in a fresh folder, the archive follows
    std::string archive;
    bool dos_names;  // the format holds DOS names
    // The names the peer gives back as they were: unzip all; lhasa, as for any archive from
    // DOS, lower-cases a name that is all capitals and writes CP437 bytes as they are (and
    // LHARC leaves out a name CP437 cannot hold, and the second of two case twins, which a DOS
    // archive cannot tell apart); nomarch keeps 7-bit names.
    bool (*kept)(const HostName&);
  } peers[] = {
      {"PKZIP C:\\OUT\\ALL.ZIP *.*",
       {"unzip", "-q"},
       "ALL.ZIP",
       false,
       [](const HostName&) { return true; }},
      {"LHARC a C:\\OUT\\ALL.LZH *.*",
       {"lhasa", "x"},
       "ALL.LZH",
       false,
       [](const HostName& n) {
         return isAscii(n.host) && std::any_of(n.host.begin(), n.host.end(), ::islower) &&
                !hasCaseTwin(n);
       }},
      {"PKPAK -a C:\\OUT\\ALL.ARC *.*",
       {"nomarch", "-U"},
       "ALL.ARC",
       true,
       [](const HostName& n) { return isAscii(n.dos); }},
  };
  drive.makeFolder("OUT");
  for (const Peer& peer : peers) {
    SCOPED_TRACE(peer.pack);
    if (!tf::support::haveProgram(peer.unpack[0])) {
      ADD_FAILURE() << peer.unpack[0] << " is needed (deps/)";
      continue;
    }
    EXPECT_NE(run(peer.pack).find("ALL"), std::string::npos);
    const std::string into = "PEER-" + peer.archive;
    drive.makeFolder(into);
    std::vector<std::string> args(peer.unpack.begin() + 1, peer.unpack.end());
    args.push_back(drive / ("OUT/" + peer.archive));
    const auto unpacked = drive.run(peer.unpack[0], args, into);
    EXPECT_EQ(unpacked.status, 0) << unpacked.output;
    const std::set<std::string> there = hostNames(drive / into);
    for (const HostName& n : awkwardHostNames()) {
      if (n.hidden || !peer.kept(n)) continue;  // packing leaves hidden files out, as listings
      const std::string name = peer.dos_names ? n.dos : n.host;
      EXPECT_TRUE(there.count(name)) << name;
      EXPECT_EQ(drive.read(into + "/" + name), "text of " + n.host + "\r\n") << name;
    }
  }
  EXPECT_EQ(hostNames(drive / "F"), made_files_);
}

}  // namespace
