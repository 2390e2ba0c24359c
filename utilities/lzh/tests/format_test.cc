// The LZH format library on its own: CRC, every method, the encoder's edge cases, headers and
// damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lh1_encoder.h"
#include "test_support.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/common/dos_time.h"
#include "utilities/lzh/format/archive.h"
#include "utilities/lzh/format/macbinary.h"
#include "utilities/lzh/format/method.h"

namespace {

using lzh::testing::readFile;

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string fixture(const std::string& name) {
  return readFile(lzh::testing::sourceFolder() + "/utilities/lzh/tests/fixtures/" + name);
}

lzh::ArchiveScan scan(const std::string& archive) {
  return lzh::scanArchive(bytes(archive), archive.size());
}

std::string unpackOnly(const std::string& archive,
                       lzh::UnpackStatus expected = lzh::UnpackStatus::kOk) {
  lzh::ArchiveScan s = scan(archive);
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.members.size(), 1u);
  if (s.members.empty()) return {};
  std::string out, error;
  EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), s.members[0], out, error), expected)
      << error;
  return out;
}

// Packs one member with the given encoder settings and returns the archive.
std::string packOne(const std::string& data, int dict_bits = 13, int level = 1,
                    size_t block_codes = 16384, const std::string& path = "DATA.BIN") {
  lzh::PackOptions options;
  options.header_level = level;
  options.encoder.dictionary_bits = dict_bits;
  options.encoder.block_codes = block_codes;
  lzh::Header meta;
  meta.path = path;
  meta.dos_time = util::toDosTime(1700000000).word();
  meta.has_dos_time = true;
  std::string out, error;
  EXPECT_TRUE(lzh::packMember(meta, bytes(data), data.size(), options, out, error)) << error;
  out.push_back('\0');
  return out;
}

lzh::Header folderHeader(const std::string& path) {
  lzh::Header h;
  h.path = path;
  return h;
}

// A level 0/1 archive whose first header checksum is made to fit again after an edit.
std::string withChecksum(std::string archive) {
  unsigned sum = 0;
  for (size_t i = 0; i < static_cast<unsigned char>(archive[0]); ++i)
    sum += static_cast<unsigned char>(archive[2 + i]);
  archive[1] = static_cast<char>(sum);
  return archive;
}

TEST(Crc16, CheckValue) { EXPECT_EQ(util::crc16Arc(0, "123456789", 9), 0xBB3D); }

TEST(Crc16, ContinuesAcrossPieces) {
  std::string s = lzh::testing::randomPayload(1001, 3);
  uint16_t whole = util::crc16Arc(0, s.data(), s.size());
  EXPECT_EQ(util::crc16Arc(util::crc16Arc(0, s.data(), 333), s.data() + 333, s.size() - 333),
            whole);
}

// One payload through every method we read, by its CRC. lh0/5/6/7 were written by jlha,
// lh1 and lh4 by our own encoders (both read back by lhasa when made).
TEST(Methods, OnePayloadThroughEveryMethod) {
  const std::string payload = fixture("payload.txt");
  ASSERT_EQ(payload.size(), 20000u);
  ASSERT_EQ(util::crc16Arc(0, payload.data(), payload.size()), 0x5A64);
  struct Row {
    const char* file;
    const char* method;
    int level;
  };
  const Row rows[] = {{"lh0.lzh", "-lh0-", 2},    {"lh1.lzh", "-lh1-", 0},
                      {"lh4.lzh", "-lh4-", 1},    {"level0.lzh", "-lh5-", 0},
                      {"level1.lzh", "-lh5-", 1}, {"level2.lzh", "-lh5-", 2},
                      {"lh6.lzh", "-lh6-", 2},    {"lh7.lzh", "-lh7-", 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::string archive = fixture(row.file);
    lzh::ArchiveScan s = scan(archive);
    ASSERT_EQ(s.members.size(), 1u);
    EXPECT_EQ(s.members[0].method, row.method);
    EXPECT_EQ(s.members[0].level, row.level);
    EXPECT_EQ(s.members[0].path, "PAYLOAD.TXT");
    EXPECT_EQ(s.members[0].crc, 0x5A64);
    EXPECT_EQ(unpackOnly(archive), payload);
  }
}

TEST(Methods, OurEncodersRoundTripInEveryWindow) {
  const std::string text = lzh::testing::textPayload(300000, 1);
  for (int bits : {12, 13, 15, 16}) {
    SCOPED_TRACE(bits);
    std::string archive = packOne(text, bits);
    EXPECT_EQ(scan(archive).members[0].method, lzh::methodId(lzh::staticHuffmanId(bits)));
    EXPECT_EQ(unpackOnly(archive), text);
  }
  std::string lh1 = lzh::testing::encodeLh1(bytes(text), text.size());
  std::string out, error;
  util::ByteReader in(util::ByteView(bytes(lh1), lh1.size()));
  util::StringSink sink(out);
  ASSERT_TRUE(lzh::makeLh1Decoder()->decode(in, sink, text.size(), error)) << error;
  EXPECT_EQ(out, text);
}

// The cases where an encoder goes wrong: tiny inputs, single-symbol tables, block limits,
// the extreme distances and lengths, data that does not compress.
TEST(Encoder, EdgeCases) {
  std::string window_edge = lzh::testing::randomPayload(8192, 5);
  window_edge += window_edge.substr(0, 300);  // distance 8192, the whole -lh5- window
  std::string near_edge = lzh::testing::randomPayload(8191, 6);
  near_edge += near_edge.substr(0, 2000);  // distance 8191
  struct Row {
    const char* name;
    std::string data;
    const char* method;
  };
  const Row rows[] = {
      {"empty", "", "-lh0-"},
      {"one byte", "a", "-lh0-"},
      {"three bytes", "abc", "-lh0-"},
      {"one distinct byte", std::string(100000, 'x'), "-lh5-"},
      {"distance 1 and 2", std::string(500, 'a') + "abababababababababab", "-lh5-"},
      {"matches of 3 and 256",
       "xyz-xyz-" + std::string(300, 'q') + lzh::testing::textPayload(2000, 9), "-lh5-"},
      {"distance 8192", window_edge, "-lh5-"},
      {"distance 8191", near_edge, "-lh5-"},
      {"incompressible", lzh::testing::randomPayload(50000, 2), "-lh0-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string archive = packOne(row.data);
    EXPECT_EQ(scan(archive).members[0].method, row.method);
    EXPECT_EQ(unpackOnly(archive), row.data);
  }
}

TEST(Encoder, BlocksOfTheLargestSize) {
  // More than 65535 codes, sent as full blocks of the largest size the format allows.
  std::string data = lzh::testing::textPayload(200000, 4) + lzh::testing::randomPayload(70000, 8);
  std::string archive = packOne(data, 13, 1, 65535);
  EXPECT_EQ(unpackOnly(archive), data);
}

TEST(Headers, LevelsOneAndTwoKeepTheirFields) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    lzh::PackOptions options;
    options.header_level = level;
    lzh::Header meta;
    meta.path = "SUB\\DEEPER\\NOTES.TXT";
    meta.dos_time = util::toDosTime(1700000000).word();
    meta.has_dos_time = true;
    meta.unix_time = 1700000000;
    meta.dos_attributes = 0x21;
    std::string out, error;
    ASSERT_TRUE(lzh::packMember(meta, bytes("hello hello hello"), 17, options, out, error));
    ASSERT_TRUE(lzh::packFolder(folderHeader("SUB"), options, out, error));
    out.push_back('\0');
    lzh::ArchiveScan s = scan(out);
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.members.size(), 2u);
    EXPECT_EQ(s.members[0].level, level);
    EXPECT_EQ(s.members[0].path, "SUB\\DEEPER\\NOTES.TXT");
    EXPECT_EQ(s.members[0].dos_attributes, 0x21);
    EXPECT_EQ(s.members[0].os_id, 'M');
    EXPECT_EQ(s.members[0].original_size, 17u);
    EXPECT_NEAR(static_cast<double>(s.members[0].modificationTime()), 1700000000.0, 2.0);
    EXPECT_TRUE(s.members[1].isDirectory());
    EXPECT_EQ(s.members[1].path, "SUB\\");
    EXPECT_EQ(s.end + 1, out.size());
  }
}

TEST(Headers, LevelTwoHeaderLengthNeverStartsWithZero) {
  // Find a name length that makes the header 256 bytes long: it must be padded to 257.
  for (size_t n = 200; n < 240; ++n) {
    std::string archive = packOne("x", 13, 2, 16384, std::string(n, 'N'));
    ASSERT_NE(archive[0], '\0');
    EXPECT_EQ(scan(archive).members.size(), 1u);
  }
}

TEST(Damaged, ReportedNotCrashed) {
  const std::string good = fixture("level1.lzh");
  struct Row {
    const char* name;
    std::string archive;
    bool scan_error;
    lzh::UnpackStatus status;
  };
  std::string bad_sum = good;
  bad_sum[1] = static_cast<char>(bad_sum[1] ^ 0x55);
  std::string bad_crc = good;
  bad_crc[good.size() - 20] = static_cast<char>(bad_crc[good.size() - 20] ^ 0x01);
  std::string bad_level2 = fixture("level2.lzh");
  bad_level2[30] = static_cast<char>(bad_level2[30] ^ 0x20);
  std::string unknown = good;
  unknown[5] = 'z';  // -lhz-, with a checksum that fits, so only the method is strange
  unknown = withChecksum(unknown);
  std::string huge = good;  // claims 3.75 GB from 3 KB: refused before anything is allocated
  huge[14] = static_cast<char>(0xF0);
  const Row rows[] = {
      {"header checksum", bad_sum, true, lzh::UnpackStatus::kOk},
      {"original size", withChecksum(huge), false, lzh::UnpackStatus::kBadData},
      {"level 2 header CRC", bad_level2, true, lzh::UnpackStatus::kOk},
      {"data CRC", bad_crc, false, lzh::UnpackStatus::kCrcError},
      {"truncated data", good.substr(0, good.size() - 200), true, lzh::UnpackStatus::kBadData},
      {"truncated header", good.substr(0, 20), true, lzh::UnpackStatus::kOk},
      {"unknown method", unknown, false, lzh::UnpackStatus::kUnknownMethod},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    lzh::ArchiveScan s = scan(row.archive);
    EXPECT_EQ(!s.error.empty(), row.scan_error) << s.error;
    if (s.members.empty()) continue;
    std::string out, error;
    EXPECT_EQ(lzh::unpackMember(bytes(row.archive), row.archive.size(), s.members[0], out, error),
              row.status);
  }
}

TEST(Damaged, UnknownMethodStillLetsTheRestBeRead) {
  std::string first = packOne("first member data first member data", 13, 1, 16384, "A.TXT");
  std::string second = packOne("second", 13, 1, 16384, "B.TXT");
  first.pop_back();  // drop the end mark
  first[5] = 'q';
  first = withChecksum(first);
  std::string archive = first + second;
  lzh::ArchiveScan s = scan(archive);
  ASSERT_EQ(s.members.size(), 2u);
  std::string out, error;
  EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), s.members[0], out, error),
            lzh::UnpackStatus::kUnknownMethod);
  EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), s.members[1], out, error),
            lzh::UnpackStatus::kOk);
  EXPECT_EQ(out, "second");
}

TEST(Archive, FoundBehindAStub) {
  std::string archive = fixture("level1.lzh");
  std::string prefixed = lzh::testing::randomPayload(5000, 11) + archive;
  lzh::ArchiveScan s = scan(prefixed);
  EXPECT_EQ(s.start, 5000u);
  ASSERT_EQ(s.members.size(), 1u);
  EXPECT_EQ(s.members[0].path, "PAYLOAD.TXT");
}

}  // namespace

// A source that hands its bytes over a few at a time, so every refill boundary of the readers
// is crossed.
class TrickleSource : public util::ByteSource {
 public:
  TrickleSource(const std::string& data, size_t from, size_t size)
      : data_(data), pos_(from), end_(from + size) {}
  size_t read(uint8_t* buf, size_t n) override {
    n = std::min({n, end_ - pos_, size_t{1} + (pos_ * 7) % 13});
    std::memcpy(buf, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::string& data_;
  size_t pos_, end_;
};

// The methods of LArc and PMarc and the headers of OS/2 and OS-9 LHA, in fixtures written by
// make_fixtures.py and checked with lhasa when made: the same payload out of each, whether the
// packed data comes whole or a few bytes at a time.
TEST(Methods, ForeignMethodsAndHeaders) {
  const std::string payload = fixture("payload.txt");
  struct Row {
    const char* file;
    const char* method;
    int level;
    const char* path;
    uint8_t os_id;
  };
  const Row rows[] = {
      {"lz5.lzh", "-lz5-", 0, "PAYLOAD.TXT", 0},      {"lzs.lzh", "-lzs-", 0, "PAYLOAD.TXT", 0},
      {"pm0.lzh", "-pm0-", 0, "PAYLOAD.TXT", 0},      {"pm2.lzh", "-pm2-", 0, "PAYLOAD.TXT", 0},
      {"level3.lzh", "-lh5-", 3, "payload.txt", '2'}, {"os9.lzh", "-lh0-", 2, "payload.txt", 'K'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::string archive = fixture(row.file);
    lzh::ArchiveScan s = scan(archive);
    EXPECT_EQ(s.error, "");
    ASSERT_EQ(s.members.size(), 1u);
    const lzh::Header& m = s.members[0];
    EXPECT_EQ(m.method, row.method);
    EXPECT_EQ(m.level, row.level);
    EXPECT_EQ(m.path, row.path);
    EXPECT_EQ(m.os_id, row.os_id);
    EXPECT_EQ(m.crc, 0x5A64);
    EXPECT_EQ(unpackOnly(archive), payload);
    // OS-9's owner read and write, public read, as Unix permissions.
    if (row.os_id == 'K') {
      EXPECT_EQ(m.unix_mode, std::optional<uint16_t>(0100644));
    }
    std::string out, error;
    TrickleSource trickle(archive, m.data_offset, m.packed_size);
    util::ByteReader in(trickle);
    util::StringSink sink(out);
    EXPECT_EQ(lzh::unpackMember(m, in, sink, error), lzh::UnpackStatus::kOk) << error;
    EXPECT_EQ(out, payload);
  }
}

// -pm1-, which no PMarc writes but PMext reads: the payload once for every one of the 32
// literal-group trees that can code it, each member read to the same bytes (lhasa agreed when
// the fixture was made).
TEST(Methods, Pm1UnderEveryTree) {
  const std::string payload = fixture("payload.txt");
  std::string archive = fixture("pm1.lzh");
  lzh::ArchiveScan s = scan(archive);
  EXPECT_EQ(s.error, "");
  ASSERT_EQ(s.members.size(), 28u);
  for (const lzh::Header& m : s.members) {
    SCOPED_TRACE(m.path);
    EXPECT_EQ(m.method, "-pm1-");
    std::string out, error;
    EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), m, out, error),
              lzh::UnpackStatus::kOk)
        << error;
    EXPECT_TRUE(out == payload);
  }
}

// Our encoder in the -lhx- window (512 KiB) and back, with distances beyond -lh7-'s window.
TEST(Methods, LhxRoundTrip) {
  std::string text = lzh::testing::textPayload(200000, 9);
  std::string far = lzh::testing::randomPayload(300000, 10);
  std::string data = far + text + far.substr(0, 5000);  // the last piece is 500 000 bytes back
  std::string archive = packOne(data, 19);
  EXPECT_EQ(scan(archive).members[0].method, "-lhx-");
  EXPECT_LT(archive.size(), data.size() - 4000);
  EXPECT_TRUE(unpackOnly(archive) == data);
  // lhasa reads -lhx- too: it must read ours to the same bytes.
  if (!lzh::testing::haveProgram("lhasa")) GTEST_SKIP() << "lhasa is needed to check the stream";
  lzh::testing::TempDir dir("lhx");
  lzh::testing::writeFile(dir / "lhx.lzh", archive);
  lzh::testing::RunResult r =
      lzh::testing::run({"lhasa", "xqw=" + dir.path() + "/out", dir / "lhx.lzh"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(readFile(dir / "out/data.bin") == data);
}

// MacLHA's MacBinary wrapping: only a header whose every field agrees with the member is
// taken off; anything else comes out as it was stored.
TEST(MacBinary, DataForkUnwrappedOnlyWhenEverythingAgrees) {
  std::string archive = fixture("maclha.lzh");
  lzh::ArchiveScan s = scan(archive);
  ASSERT_EQ(s.members.size(), 1u);
  EXPECT_EQ(s.members[0].os_id, 'm');
  std::string out = unpackOnly(archive);
  EXPECT_EQ(out.size(), 384u);
  EXPECT_EQ(out.substr(0, 35), "The data fork of a Macintosh file.\r");
  // The same bytes from another system are left alone (and their CRC still holds).
  const lzh::Header& m = s.members[0];
  std::string wrapped(archive, m.data_offset, m.packed_size);
  lzh::Header other = m;
  other.os_id = 'U';
  std::string raw, error;
  EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), other, raw, error),
            lzh::UnpackStatus::kOk);
  EXPECT_EQ(raw, wrapped);
  struct Row {
    const char* why;
    size_t at;
    char value;
    const char* name;
    uint64_t size;
    bool taken;
  };
  const Row rows[] = {
      {"as stored", 0, 0, "Read Me", 768, true},
      {"another name", 0, 0, "Read Me.bin", 768, false},
      {"another size", 0, 0, "Read Me", 896, false},
      {"old version byte", 0x00, 1, "Read Me", 768, false},
      {"name not zero-padded", 0x20, 'x', "Read Me", 768, false},
      {"MacBinary II field", 0x7A, 1, "Read Me", 768, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::string head = wrapped.substr(0, 128);
    if (row.at || row.value) head[row.at] = row.value;
    EXPECT_EQ(lzh::isMacBinaryHeader(bytes(head), row.name, row.size), row.taken);
  }
}

TEST(Headers, SymbolicLinkKeepsItsOwnName) {
  lzh::ArchiveScan s = scan(fixture("symlink.lzh"));
  ASSERT_EQ(s.members.size(), 3u);
  EXPECT_EQ(s.members[0].path, "target.txt");
  EXPECT_EQ(s.members[1].path, "link.txt");
  EXPECT_EQ(s.members[1].symlink_target, "target.txt");
  EXPECT_TRUE(s.members[1].isDirectory());  // kept as LHa for UNIX keeps it: -lhd-
  // The target split between the folder and name fields: joined, then cut at the bar.
  EXPECT_EQ(s.members[2].path, "up.txt");
  EXPECT_EQ(s.members[2].symlink_target, "../../docs/readme.txt");
}

// The streams underneath: a sink that stops taking bytes stops the decoder, which says so.
TEST(Streams, RefusedOutputStopsTheDecoder) {
  class Refusing : public util::ByteSink {
   public:
    bool write(const uint8_t*, size_t n) override { return (taken += n) < 1000; }
    size_t taken = 0;
  };
  std::string data = lzh::testing::textPayload(2000000, 4);
  for (const std::string& archive : {packOne(data), fixture("lh0.lzh"), fixture("pm2.lzh")}) {
    lzh::ArchiveScan s = scan(archive);
    ASSERT_EQ(s.members.size(), 1u);
    util::ByteReader in(
        util::ByteView(bytes(archive) + s.members[0].data_offset, s.members[0].packed_size));
    Refusing sink;
    std::string error;
    EXPECT_EQ(lzh::unpackMember(s.members[0], in, sink, error), lzh::UnpackStatus::kBadData);
    EXPECT_EQ(error, "output refused");
  }
}

namespace {

// An archive as a file is read: through read() alone, a block at a time.
class ReadOnlySource : public util::ArchiveSource {
 public:
  explicit ReadOnlySource(const std::string& data) : data_(data) {}
  uint64_t size() const override { return data_.size(); }
  size_t read(uint64_t pos, uint8_t* out, size_t n) const override {
    if (pos >= data_.size()) return 0;
    n = std::min<size_t>(n, data_.size() - pos);
    std::memcpy(out, data_.data() + pos, n);
    return n;
  }

 private:
  const std::string& data_;
};

}  // namespace

// Amiga LhA keeps a file's comment after a NUL in the name field of levels 0 and 1: the name is
// what comes before it, as lhasa reads it.
TEST(Headers, AmigaCommentAfterANulInTheName) {
  const std::string archive = fixture("amiga.lzh");
  lzh::ArchiveScan s = scan(archive);
  EXPECT_EQ(s.error, "");
  ASSERT_EQ(s.members.size(), 2u);
  struct Row {
    const char* path;
    const char* comment;
    int level;
  };
  const Row rows[] = {{"METADATA.TXT", "A comment from the Amiga", 0},
                      {"NOTES", "Second comment", 1}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(rows[i].path);
    EXPECT_EQ(s.members[i].path, rows[i].path);
    EXPECT_EQ(s.members[i].comment, rows[i].comment);
    EXPECT_EQ(s.members[i].level, rows[i].level);
    std::string out, error;
    EXPECT_EQ(lzh::unpackMember(bytes(archive), archive.size(), s.members[i], out, error),
              lzh::UnpackStatus::kOk)
        << error;
    EXPECT_EQ(out, "The notes of the week.\n");
  }
}

// One scan, whether the archive is in memory or read from a file a block at a time: the same
// members and the same rule for an archive cut short. Cut inside the header after the last
// member, every member is whole (a note, not a failure); cut inside a member's data, that member
// is not.
TEST(Headers, AnArchiveCutShort) {
  const std::string whole = fixture("amiga.lzh");
  const std::string cut_header = fixture("cut_header.lzh");
  const std::string cut_data = whole.substr(0, whole.size() - 10);
  struct Row {
    const char* what;
    const std::string& archive;
    size_t members;
    const char* error;
    bool ends_in_header;
  };
  const Row rows[] = {{"whole", whole, 2, "", false},
                      {"cut in a header", cut_header, 2, "truncated header", true},
                      {"cut in the data", cut_data, 2, "truncated archive", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ReadOnlySource from_file(row.archive);
    for (const lzh::ArchiveScan& s : {scan(row.archive), lzh::scanArchive(from_file)}) {
      EXPECT_TRUE(s.found);
      EXPECT_EQ(s.members.size(), row.members);
      EXPECT_EQ(s.error, row.error);
      EXPECT_EQ(s.ends_in_header, row.ends_in_header);
    }
  }
  EXPECT_EQ(scan(cut_header).damage(), "truncated header after the last member");
}
