// PKUNZIP on the methods, encryption and odd containers of other archivers: archives made by
// the peers where a program can make them here (7z, zip), otherwise by the small encoders of
// old_method_encoders.cc, whose output Info-ZIP's unzip must read the same as we do.
#include <gtest/gtest.h>
#include <zstd.h>

#include <cctype>
#include <functional>

#include "old_method_encoders.h"
#include "test_support.h"
#include "utilities/zip/format/records.h"

using namespace zipkit::testing;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ZipMethods : public ::testing::Test {
 protected:
  RunResult dos(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), dosProgram(program));
    RunOptions options;
    options.cwd = dir_.path();
    options.env = {{"TALLYFORGE_DRIVES", "C=" + dir_.path()}};
    return run(args, options);
  }
  RunResult host(const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run(args, options);
  }
  std::string at(const std::string& name) const { return dir_ / name; }

  // Extracts ARCHIVE with PKUNZIP into folder `ours` and checks each file of `expected`.
  void expectExtracted(const std::string& archive,
                       const std::map<std::string, std::string>& expected,
                       const std::string& ours) {
    RunResult out = dos("PKUNZIP.EXE", {"-d", archive, "C:\\" + ours + "\\"});
    EXPECT_EQ(out.status, 0) << archive << ": " << out.output;
    // The target folder is made through DOS: upper case on the host.
    std::string folder = ours;
    for (char& ch : folder) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& [name, data] : expected) {
      EXPECT_TRUE(readFile(at(folder + "/" + name)) == data) << archive << " " << name;
    }
    RunResult test = dos("PKUNZIP.EXE", {"-t", archive});
    EXPECT_EQ(test.status, 0) << test.output;
  }

  TempDir dir_;
};

// Data that reaches every path of the old decoders: long text (the Shrink table fills and is
// pruned many times), noise (literals), runs of the Reduce escape byte, one byte, nothing.
std::map<std::string, std::string> sampleFiles() {
  return {{"TEXT.TXT", textData(150000, 7)},
          {"NOISE2.BIN", randomData(120000, 5)},
          {"NOISE.BIN", randomData(6000, 8)},
          {"DLE.BIN", std::string(700, '\x90') + "a\x90\x90" + std::string(300, '\x90')},
          {"ONE.TXT", "x"},
          {"EMPTY.TXT", ""}};
}

// The peers that read each method. Info-ZIP's unzip here is built without Reduce, and no other
// peer here reads it, so Reduce is checked by the round trip alone.
TEST_F(ZipMethods, OldMethodsReadAsThePeersReadThem) {
  using Encoder = std::function<std::string(const std::string&)>;
  struct Case {
    std::string label;
    uint16_t method, flags;
    Encoder encode;
    std::string verb;
    std::vector<std::string> peers;
  };
  auto reducer = [](int factor) -> Encoder {
    return [factor](const std::string& d) { return reduce(d, factor); };
  };
  auto imploder = [](bool large, bool literals) -> Encoder {
    return [large, literals](const std::string& d) { return implode(d, large, literals); };
  };
  std::vector<Case> cases = {
      {"SHRUNK",
       1,
       0,
       [](const std::string& d) { return shrink(d); },
       "Unshrinking: ",
       {"unzip", "7z"}},
      {"REDUCE1", 2, 0, reducer(1), "Expanding: ", {}},
      {"REDUCE2", 3, 0, reducer(2), "Expanding: ", {}},
      {"REDUCE3", 4, 0, reducer(3), "Expanding: ", {}},
      {"REDUCE4", 5, 0, reducer(4), "Expanding: ", {}},
      {"IMP4K2", 6, 0, imploder(false, false), "Exploding: ", {"unzip", "7z"}},
      {"IMP4K3", 6, 4, imploder(false, true), "Exploding: ", {"unzip", "7z"}},
      {"IMP8K2", 6, 2, imploder(true, false), "Exploding: ", {"unzip", "7z"}},
      {"IMP8K3", 6, 6, imploder(true, true), "Exploding: ", {"unzip", "7z"}},
  };
  const std::map<std::string, std::string> files = sampleFiles();
  for (const Case& c : cases) {
    std::vector<RawEntry> entries;
    for (const auto& [name, data] : files) {
      RawEntry entry{name, data};
      entry.method = c.method;
      entry.flags = c.flags;
      entry.packed = c.encode(data);
      entries.push_back(entry);
    }
    const std::string archive = c.label + ".ZIP";
    writeFile(at(archive), craftArchive(entries));
    // The oracles first: a peer reads our encoder's output as the data.
    for (const std::string& peer : c.peers) {
      if (!havePeer(peer)) continue;
      const std::string out = "PEER_" + peer + "_" + c.label;
      RunResult read = peer == "7z" ? host({"7z", "x", "-y", "-bd", "-o" + out, archive})
                                    : host({"unzip", "-q", "-o", archive, "-d", out});
      EXPECT_EQ(read.status, 0) << peer << " " << c.label << ": " << read.output;
      for (const auto& [name, data] : files) {
        EXPECT_TRUE(readFile(at(out + "/" + name)) == data)
            << peer << " " << c.label << " " << name;
      }
    }
    expectExtracted(c.label, files, "OURS_" + c.label);
    RunResult shown = dos("PKUNZIP.EXE", {"-o", c.label, "C:\\AGAIN\\", "TEXT.TXT"});
    EXPECT_TRUE(contains(shown.output, c.verb + "TEXT.TXT")) << shown.output;
    RunResult listed = dos("PKUNZIP.EXE", {"-v", c.label});
    EXPECT_TRUE(contains(listed.output, c.method == 1   ? "Shrunk"
                                        : c.method == 6 ? "Imploded"
                                                        : "Reduced" + std::to_string(c.method - 1)))
        << listed.output;
  }
}

TEST_F(ZipMethods, DamagedOldMethodDataIsDamageNotACrash) {
  std::string data = textData(40000, 3);
  std::vector<std::pair<uint16_t, std::string>> packed = {
      {1, shrink(data)}, {5, reduce(data, 4)}, {6, implode(data, true, true)}};
  for (auto& [method, bytes] : packed) {
    for (size_t cut : {bytes.size() / 2, size_t{3}}) {
      RawEntry entry{"DATA.TXT", data};
      entry.method = method;
      entry.flags = method == 6 ? 6 : 0;
      entry.packed = bytes.substr(0, cut);
      writeFile(at("CUT.ZIP"), craftArchive({entry}));
      RunResult out = dos("PKUNZIP.EXE", {"CUT", "C:\\OUT\\"});
      EXPECT_EQ(out.status, 2) << method << ": " << out.output;
      EXPECT_FALSE(exists(at("OUT/DATA.TXT"))) << method;
    }
    RawEntry flipped{"DATA.TXT", data};
    flipped.method = method;
    flipped.flags = method == 6 ? 6 : 0;
    flipped.packed = bytes;
    flipped.packed[bytes.size() / 3] ^= 0x5a;
    writeFile(at("FLIP.ZIP"), craftArchive({flipped}));
    RunResult test = dos("PKUNZIP.EXE", {"-t", "FLIP"});
    EXPECT_EQ(test.status, 2) << method << ": " << test.output;
  }
}

// Deflate64, BZip2 and LZMA as 7-Zip writes them.
TEST_F(ZipMethods, NewerMethodsFrom7Zip) {
  if (!havePeer("7z")) GTEST_SKIP() << "7z is not installed";
  // Repeats more than 32K and 64K back, and runs longer than Deflate's 258.
  std::string far = randomData(70000, 4);
  std::map<std::string, std::string> files = {{"FAR.BIN", far + textData(5000, 1) + far},
                                              {"RUNS.TXT", std::string(200000, 'z') + "end"},
                                              {"TEXT.TXT", textData(90000, 5)}};
  for (const auto& [name, data] : files) writeFile(at("SRC/" + name), data);
  for (std::string method : {"Deflate64", "BZip2", "LZMA"}) {
    RunResult made = host({"7z", "a", "-tzip", "-mm=" + method, "-bd", method + ".zip",
                           "./SRC/FAR.BIN", "./SRC/RUNS.TXT", "./SRC/TEXT.TXT"});
    ASSERT_EQ(made.status, 0) << made.output;
    expectExtracted(method, files, "OUT_" + method);
  }
}

// XZ and Zstandard entries, packed by their own libraries (no archiver here writes them), and
// LZMA with its end marker as well.
TEST_F(ZipMethods, XzZstdAndLzmaWithEndMarker) {
  std::string data = textData(300000, 9) + randomData(3000, 2);
  std::string xz = xzPacked(data);
  std::string zstd(ZSTD_compressBound(data.size()), '\0');
  zstd.resize(ZSTD_compress(zstd.data(), zstd.size(), data.data(), data.size(), 9));
  std::string lzma = lzmaPacked(data);

  std::vector<RawEntry> entries = {{"DATA.XZ", data}, {"DATA.ZST", data}, {"DATA.LZM", data}};
  entries[0].method = 95;
  entries[0].packed = xz;
  entries[1].method = 93;
  entries[1].packed = zstd;
  entries[2].method = 14;
  entries[2].flags = 2;  // an end marker follows the data
  entries[2].packed = lzma;
  writeFile(at("NEW.ZIP"), craftArchive(entries));
  expectExtracted("NEW", {{"DATA.XZ", data}, {"DATA.ZST", data}, {"DATA.LZM", data}}, "OUT");
  RunResult listed = dos("PKUNZIP.EXE", {"-v", "NEW"});
  for (const char* name : {"XZ", "Zstd", "LZMA"}) EXPECT_TRUE(contains(listed.output, name));
}

TEST_F(ZipMethods, PasswordsForTraditionalAndAesEncryption) {
  std::string data = textData(20000, 6);
  writeFile(at("SRC/SECRET.TXT"), data);
  std::vector<std::string> archives;
  if (havePeer("zip")) {
    ASSERT_EQ(host({"zip", "-q", "-j", "-P", "Open Sesame", "PKWARE.ZIP", "SRC/SECRET.TXT"}).status,
              0);
    archives.push_back("PKWARE");
  }
  if (havePeer("7z")) {
    ASSERT_EQ(host({"7z", "a", "-tzip", "-mem=AES256", "-pOpen Sesame", "-bd", "AES.ZIP",
                    "./SRC/SECRET.TXT"})
                  .status,
              0);
    archives.push_back("AES");
  }
  if (archives.empty()) GTEST_SKIP() << "neither zip nor 7z is installed";
  for (const std::string& archive : archives) {
    struct Case {
      std::string password_switch;
      int status;
      std::string message;
    };
    for (const Case& c :
         std::vector<Case>{{"", 1, "no password given"}, {"-sopen sesame", 1, "wrong password"}}) {
      std::vector<std::string> args = {archive, "C:\\NO\\"};
      if (!c.password_switch.empty()) args.insert(args.begin(), c.password_switch);
      RunResult out = dos("PKUNZIP.EXE", args);
      EXPECT_EQ(out.status, c.status) << archive << ": " << out.output;
      EXPECT_TRUE(contains(out.output, c.message)) << archive << ": " << out.output;
      EXPECT_FALSE(contains(out.output, "Inflating")) << out.output;
      EXPECT_FALSE(exists(at("NO/SECRET.TXT"))) << archive;
    }
    RunResult out = dos("PKUNZIP.EXE", {"-sOpen Sesame", archive, "C:\\YES_" + archive + "\\"});
    EXPECT_EQ(out.status, 0) << archive << ": " << out.output;
    EXPECT_TRUE(readFile(at("YES_" + archive + "/SECRET.TXT")) == data) << archive;
    EXPECT_EQ(dos("PKUNZIP.EXE", {"-t", "-sOpen Sesame", archive}).status, 0);
  }
}

TEST_F(ZipMethods, DataInFrontOfTheArchiveIsReadPast) {
  std::string archive = craftArchive({{"A.TXT", "alpha"}, {"SUB/B.TXT", textData(3000, 2)}});
  struct Case {
    std::string name, front;
  };
  for (const Case& c : std::vector<Case>{{"STUB", "MZ" + randomData(5000, 3)},
                                         {"PADDED", std::string(512, '\0')}}) {
    writeFile(at(c.name + ".ZIP"), c.front + archive);
    RunResult out = dos("PKUNZIP.EXE", {"-d", c.name, "C:\\" + c.name + "\\"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out.output, std::to_string(c.front.size()) + " bytes in front"))
        << out.output;
    EXPECT_EQ(readFile(at(c.name + "/A.TXT")), "alpha");
    EXPECT_EQ(readFile(at(c.name + "/SUB/B.TXT")), textData(3000, 2));
    if (havePeer("unzip")) {  // the peer reads it too, with its warning (status 1)
      RunResult peer = host({"unzip", "-p", c.name + ".ZIP", "A.TXT"});
      EXPECT_TRUE(contains(peer.output, "alpha")) << peer.output;
    }
  }
}

TEST_F(ZipMethods, FolderMarks) {
  const uint16_t dos_host = 20;
  struct Case {
    std::string name;
    uint32_t attributes;
    bool folder;
  };
  std::vector<Case> cases = {
      {"ATTRDIR", 0x10, true},    // the MS-DOS attribute alone
      {"BACKDIR\\", 0x00, true},  // a DOS archiver's separator
      {"SLASHDIR/", 0x00, true},
      {"PLAIN", 0x20, false},  // an empty file
  };
  std::vector<RawEntry> entries;
  for (const Case& c : cases) entries.push_back({c.name, "", dos_host, c.attributes});
  entries.push_back({"ATTRDIR/IN.TXT", "inside"});
  writeFile(at("DIRS.ZIP"), craftArchive(entries));
  RunResult out = dos("PKUNZIP.EXE", {"-d", "DIRS", "C:\\T\\"});
  EXPECT_EQ(out.status, 0) << out.output;
  for (const Case& c : cases) {
    std::string name = c.name.substr(0, c.name.find_first_of("/\\"));
    struct stat st {};
    ASSERT_EQ(stat(at("T/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(S_ISDIR(st.st_mode), c.folder) << name;
  }
  EXPECT_EQ(readFile(at("T/ATTRDIR/IN.TXT")), "inside");
}

TEST_F(ZipMethods, WhatIsRefusedSaysWhatItIs) {
  // A method nobody here reads: refused (status 1), not announced, not called damage.
  RawEntry ppmd{"PPMD.TXT", "some text"};
  ppmd.method = 98;
  ppmd.packed = "not really PPMd";
  writeFile(at("PPMD.ZIP"), craftArchive({ppmd, {"OK.TXT", "fine"}}));
  RunResult out = dos("PKUNZIP.EXE", {"PPMD", "C:\\P\\"});
  EXPECT_EQ(out.status, 1) << out.output;
  EXPECT_TRUE(contains(out.output, "method 98 (PPMd) is not supported")) << out.output;
  EXPECT_FALSE(contains(out.output, "Inflating: PPMD")) << out.output;
  EXPECT_FALSE(contains(out.output, "damaged")) << out.output;
  EXPECT_FALSE(exists(at("P/PPMD.TXT")));
  EXPECT_EQ(readFile(at("P/OK.TXT")), "fine");
  RunResult test = dos("PKUNZIP.EXE", {"-t", "PPMD"});
  EXPECT_EQ(test.status, 1) << test.output;
  EXPECT_TRUE(contains(test.output, "not tested")) << test.output;

  // Two entries of one name: the second is named as such, never an overwrite question.
  writeFile(at("TWICE.ZIP"), craftArchive({{"SAME.TXT", "first"}, {"SAME.TXT", "second"}}));
  RunResult twice = dos("PKUNZIP.EXE", {"TWICE", "C:\\D\\"});
  EXPECT_EQ(twice.status, 1) << twice.output;
  EXPECT_TRUE(contains(twice.output, "a second entry of this name")) << twice.output;
  EXPECT_FALSE(contains(twice.output, "already exists")) << twice.output;
  EXPECT_EQ(readFile(at("D/SAME.TXT")), "first");

  std::string good = craftArchive({{"A.TXT", "alpha"}});
  const size_t end = good.size() - 22, central = good.find("PK\1\2");
  std::string split = good;
  split[end + 4] = 1;  // this disk's number
  split[end + 6] = 1;  // the disk the directory starts on
  // A size, a packed size or an offset at 0xFFFFFFFF with no ZIP64 field to give the value.
  auto full = [&](size_t at) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[central + at + i] = '\xff';
    return bytes;
  };
  std::string masked = good;
  masked[7] |= 0x20;  // local flag bit 13: values masked, the directory is encrypted
  for (size_t i = central; i < end; ++i) masked[i] = static_cast<char>(masked[i] ^ 0xa5);
  struct Case {
    std::string name, bytes, message;
  };
  const std::string kFullField =
      ".ZIP (a size or offset of 0xFFFFFFFF without its ZIP64 field)";  // the damage, by name
  for (const Case& c : std::vector<Case>{{"SPLIT", split, "several disks"},
                                         {"FULLSIZE", full(24), kFullField},
                                         {"FULLPACK", full(20), kFullField},
                                         {"FULLOFFS", full(42), kFullField},
                                         {"MASKED", masked, "directory is encrypted"}}) {
    writeFile(at(c.name + ".ZIP"), c.bytes);
    RunResult result = dos("PKUNZIP.EXE", {c.name, "C:\\X\\"});
    EXPECT_EQ(result.status, 3) << c.name << ": " << result.output;
    EXPECT_TRUE(contains(result.output, c.message)) << c.name << ": " << result.output;
    EXPECT_FALSE(exists(at("X/A.TXT"))) << c.name;
  }
}

// Directory records sharing one local record of 20 MB of zeros: ten, and enough to need the
// ZIP64 end records.
TEST_F(ZipMethods, OverlappingEntryBombIsRefused) {
  RunResult made = host({"sh", "-c", "head -c 20971520 /dev/zero | gzip -9 > Z.GZ"});
  ASSERT_EQ(made.status, 0) << made.output;
  std::string gz = readFile(at("Z.GZ"));
  zipkit::EntryRecord record;
  record.name = "F.TXT";
  record.method = 8;
  record.crc = static_cast<uint32_t>(static_cast<uint8_t>(gz[gz.size() - 8])) |
               static_cast<uint32_t>(static_cast<uint8_t>(gz[gz.size() - 7])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(gz[gz.size() - 6])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(gz[gz.size() - 5])) << 24;
  record.compressed_size = gz.size() - 18;  // the raw deflate data inside the gzip member
  record.size = 20 << 20;
  const std::string body = zipkit::localHeader(record) + gz.substr(10, gz.size() - 18);
  for (size_t count : {size_t{10}, size_t{70000}}) {
    std::string directory;
    for (size_t n = 0; n < count; ++n) {
      record.name = "F" + std::to_string(n) + ".TXT";  // names differ, data is shared
      directory += zipkit::centralHeader(record);
    }
    writeFile(at("BOMB.ZIP"),
              body + directory + zipkit::endRecord(count, directory.size(), body.size()));
    RunResult out = dos("PKUNZIP.EXE", {"BOMB", "C:\\B\\"});
    EXPECT_EQ(out.status, 3) << count << ": " << out.output;
    EXPECT_TRUE(contains(out.output, "overlap")) << count << ": " << out.output;
    EXPECT_FALSE(exists(at("B/F0.TXT"))) << count;
  }
}

}  // namespace
