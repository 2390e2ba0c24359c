// The ARC format layer: every method decoded against one payload by its CRC, the writers'
// round trips, and damaged data refused without a crash.
#include <gtest/gtest.h>

#include <random>

#include "fixture_encoders.h"
#include "utilities/arc/format/archive.h"
#include "utilities/arc/format/lzw_dynamic.h"
#include "utilities/arc/format/method.h"
#include "utilities/arc/format/rle90.h"
#include "utilities/common/crc16_arc.h"

namespace arc {
namespace {

using testing::archiveOf;
using testing::encodeFor;
using testing::view;

// Text, runs of every interesting length, 0x90 bytes beside runs, and noise.
util::Bytes payload() {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "The quick brown fox jumps over the lazy dog " + std::to_string(i) + "\r\n";
  util::Bytes data(text.begin(), text.end());
  for (size_t run : {2, 3, 255, 256, 600}) data.insert(data.end(), run, 'x');
  data.insert(data.end(), {0x90, 0x90, 0x90, 'a', 0x90, 'b', 'b', 'b', 'b', 0x90, 0});
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<uint8_t>(random()));
  return data;
}

DecodeResult decodeOnly(util::ByteView archive, util::Bytes* out = nullptr) {
  const ArchiveIndex index = scanArchive(archive);
  EXPECT_EQ(index.problem, ArchiveProblem::kNone);
  EXPECT_EQ(index.entries.size(), 1u);
  if (index.entries.empty()) return {DecodeStatus::kDamaged, "no entry", 0, 0};
  util::Bytes ignored;
  util::BytesSink sink(out ? *out : ignored);
  return decodeEntry(index.entries[0], archive, &sink);
}

TEST(Crc16, CheckValue) { EXPECT_EQ(util::crc16Arc(0, view("123456789").data(), 9), 0xBB3D); }

TEST(Rle90, PacksAsArcDoes) {
  util::Bytes data(40, 'x');
  data.insert(data.end(), 30, 'y');
  data.insert(data.end(), {0x90, 0x90, 'a', 'b'});
  const util::Bytes expected = {0x78, 0x90, 0x28, 0x79, 0x90, 0x1e,
                                0x90, 0x00, 0x90, 0x00, 0x61, 0x62};
  EXPECT_EQ(rle90Pack(data), expected);
}

// One payload through every method we read; each must give back the payload's CRC and length.
TEST(Methods, EveryMethodDecodesThePayload) {
  const util::Bytes data = payload();
  const uint16_t crc = util::crc16Arc(0, data.data(), data.size());
  for (int method = 1; method <= 9; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    const util::Bytes archive = archiveOf({{"PAYLOAD.BIN", method}}, data);
    util::Bytes out;
    const DecodeResult result = decodeOnly(archive, &out);
    EXPECT_EQ(result.status, DecodeStatus::kOk) << result.detail;
    EXPECT_EQ(result.crc, crc);
    EXPECT_EQ(out, data);
  }
}

TEST(Methods, HandBuiltMethodOneEntry) {
  // 25-byte header: no original-size field.
  const util::Bytes archive = {0x1A, 0x01, 'A',  '.', 'T', 'X', 'T', 0,   0,    0,
                               0,    0,    0,    0,   0,   3,   0,   0,   0,    0x21,
                               0x00, 0x00, 0x00, 0,   0,   'a', 'b', 'c', 0x1A, 0x00};
  util::Bytes fixed = archive;
  const uint16_t crc = util::crc16Arc(0, view("abc").data(), 3);
  fixed[23] = static_cast<uint8_t>(crc);
  fixed[24] = static_cast<uint8_t>(crc >> 8);
  util::Bytes out;
  EXPECT_EQ(decodeOnly(fixed, &out).status, DecodeStatus::kOk);
  EXPECT_EQ(out, util::Bytes({'a', 'b', 'c'}));
}

// arc 5.21 does not always close squeezed data with the end symbol; the zero bits that fill its
// last byte then decode as more data, which arc and nomarch drop at the original size.
TEST(Methods, SqueezedDataWithoutItsEndSymbolStopsAtTheOriginalSize) {
  // Tree: 0 -> 'a' | node 1;  1 -> end | 'b'.  "ab" is the bits 0 1 1, then the padding (0s)
  // reads as five more 'a's.
  const util::Bytes packed = {2, 0, 0x9E, 0xFF, 1, 0, 0xFF, 0xFE, 0x9D, 0xFF, 0x06};
  EntryHeader header;
  header.method = 4;
  header.name = "AB.TXT";
  header.packed_size = static_cast<uint32_t>(packed.size());
  header.original_size = 2;
  header.crc = util::crc16Arc(0, view("ab").data(), 2);
  util::Bytes archive;
  appendEntry(archive, header, packed);
  appendEnd(archive);
  util::Bytes out;
  EXPECT_EQ(decodeOnly(archive, &out).status, DecodeStatus::kOk);
  EXPECT_EQ(out, util::Bytes({'a', 'b'}));
}

// The dynamic LZW at its edges: empty, one byte, KwKwK, every width step, a full table with
// clears, for both widths.
TEST(Methods, LzwRoundTripsAtTheEdges) {
  std::mt19937 random(11);
  std::vector<util::Bytes> cases = {{}, {'a'}, util::Bytes(5000, 'a'), util::Bytes(300000, 0)};
  util::Bytes mixed;
  for (int i = 0; i < 400000; ++i)
    mixed.push_back(static_cast<uint8_t>(random() % (i < 200000 ? 256 : 7)));
  cases.push_back(mixed);
  util::Bytes words;
  for (int i = 0; i < 60000; ++i) {
    const std::string w = "w" + std::to_string(random() % 5000) + " ";
    words.insert(words.end(), w.begin(), w.end());
  }
  cases.push_back(words);
  for (int method : {3, 8, 9}) {
    for (const util::Bytes& data : cases) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(data.size()) +
                   " bytes");
      util::Bytes out;
      const DecodeResult result = decodeOnly(archiveOf({{"X", method}}, data), &out);
      EXPECT_EQ(result.status, DecodeStatus::kOk) << result.detail;
      EXPECT_TRUE(out == data);
    }
  }
}

TEST(Methods, ClearCodeIsWrittenForChangingData) {
  // Data whose statistics change makes the ratio drop, so the writer clears the table.
  std::mt19937 random(3);
  util::Bytes data;
  for (int block = 0; block < 40; ++block) {
    for (int i = 0; i < 20000; ++i)
      data.push_back(static_cast<uint8_t>('a' + block % 5 + random() % (2 + block % 3)));
  }
  const util::Bytes squashed = encodeSquashed(data);
  EXPECT_LT(squashed.size(), data.size() / 3);
  util::Bytes out;
  EXPECT_EQ(decodeOnly(archiveOf({{"X", 9}}, data), &out).status, DecodeStatus::kOk);
  EXPECT_TRUE(out == data);
}

// PKPAK hands a file to the encoders in pieces: cut anywhere (inside a run, after a lone 0x90,
// one byte at a time), every method writes exactly what it writes for the whole data at once.
TEST(Writer, PiecesEncodeAsTheWhole) {
  const util::Bytes data = payload();
  const Encodings whole = encodeAll("X", data, 0, 0);
  for (size_t piece : {size_t{1}, size_t{7}, size_t{254}, size_t{1000}}) {
    SCOPED_TRACE(piece);
    util::Bytes packed, crunched, squashed;
    util::BytesSink packed_out(packed), crunched_out(crunched), squashed_out(squashed);
    EntryEncoder encoder(data.size(), 0, &packed_out, &crunched_out, &squashed_out);
    for (size_t at = 0; at < data.size(); at += piece) {
      encoder.put(util::ByteView(data).subspan(at, std::min(piece, data.size() - at)));
    }
    encoder.finish();
    EXPECT_EQ(encoder.crc(), whole.header.crc);
    EXPECT_EQ(encoder.length(), data.size());
    EXPECT_EQ(encoder.choose(kWrittenMethods), encodeEntry("X", data, 0, 0).header.method);
    const util::Bytes* outputs[] = {nullptr, nullptr, nullptr, &packed,   nullptr,
                                    nullptr, nullptr, nullptr, &crunched, &squashed};
    for (int method : {3, 8, 9}) {
      SCOPED_TRACE(method);
      ASSERT_EQ(encoder.packedSize(method).has_value(), whole.by_method[method].has_value());
      if (!whole.by_method[method]) continue;
      EXPECT_EQ(*encoder.packedSize(method), whole.by_method[method]->size());
      EXPECT_TRUE(*outputs[method] == *whole.by_method[method]);
    }
  }
}

TEST(Writer, ChoosesTheSmallestMethod) {
  std::mt19937 random(5);
  util::Bytes noise(5000);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  util::Bytes runs;  // runs of random bytes and lengths: RLE alone wins, LZW finds nothing more
  for (int i = 0; i < 200; ++i)
    runs.insert(runs.end(), 3 + random() % 250, static_cast<uint8_t>(random()));
  const util::Bytes text = payload();
  const util::Bytes prose(text.begin(), text.begin() + 1500);
  EXPECT_EQ(encodeEntry("N", noise, 0, 0).header.method, 2);
  EXPECT_EQ(encodeEntry("R", runs, 0, 0).header.method, 3);
  const int chosen = encodeEntry("T", prose, 0, 0).header.method;
  EXPECT_TRUE(chosen == 8 || chosen == 9);
  EXPECT_EQ(encodeEntry("E", {}, 0, 0).header.method, 2);
}

TEST(Reader, ChainProblemsAreReported) {
  const util::Bytes data = payload();
  const util::Bytes two = archiveOf({{"A.TXT", 8}, {"B.TXT", 2}}, data);
  struct Case {
    const char* what;
    util::Bytes archive;
    ArchiveProblem problem;
    size_t entries;
  };
  util::Bytes bad_marker = two;
  const ArchiveIndex good = scanArchive(two);
  ASSERT_EQ(good.entries.size(), 2u);
  bad_marker[good.entries[1].offset] = 'X';
  const std::vector<Case> cases = {
      {"not an archive", util::Bytes{'M', 'Z', 0, 0}, ArchiveProblem::kNotArc, 0},
      {"empty file", util::Bytes{}, ArchiveProblem::kNotArc, 0},
      {"cut in the second entry's data", util::Bytes(two.begin(), two.end() - 10),
       ArchiveProblem::kTruncated, 1},
      {"cut in the second header",
       util::Bytes(two.begin(), two.begin() + good.entries[1].offset + 7),
       ArchiveProblem::kTruncated, 1},
      {"no end marker", util::Bytes(two.begin(), two.end() - 2), ArchiveProblem::kNone, 2},
      {"bad second marker", bad_marker, ArchiveProblem::kBadHeader, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArchiveIndex index = scanArchive(c.archive);
    EXPECT_EQ(index.problem, c.problem);
    EXPECT_EQ(index.entries.size(), c.entries);
  }
}

TEST(Reader, UnknownMethodIsSkippedAndNamed) {
  const util::Bytes data = payload();
  util::Bytes archive = archiveOf({{"A.TXT", 2}, {"B.TXT", 8}}, data);
  archive[1] = 10;  // PAK's "crushed"
  const ArchiveIndex index = scanArchive(archive);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(decodeEntry(index.entries[0], archive, {}).status, DecodeStatus::kUnknownMethod);
  EXPECT_EQ(methodName(10), "Crushed");
  EXPECT_EQ(methodName(99), "Unknown 99");
  EXPECT_EQ(decodeEntry(index.entries[1], archive, {}).status, DecodeStatus::kOk);
}

// Damaged data in every method: a reported failure, never a crash or an endless loop.
TEST(Reader, DamagedDataIsReportedForEveryMethod) {
  const util::Bytes data = payload();
  for (int method = 1; method <= 9; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    util::Bytes archive = archiveOf({{"A", method}}, data);
    const Entry entry = scanArchive(archive).entries.at(0);
    util::Bytes flipped = archive;
    flipped[entry.data_offset + entry.header.packed_size / 2] ^= 0x5A;
    EXPECT_NE(decodeEntry(scanArchive(flipped).entries.at(0), flipped, {}).status,
              DecodeStatus::kOk);
    Entry shorter = entry;
    shorter.header.packed_size /= 3;
    EXPECT_NE(decodeEntry(shorter, archive, {}).status, DecodeStatus::kOk);
  }
}

TEST(Reader, BadLzwCodeIsNamed) {
  // Method 9 data whose second code (511) lies beyond the table.
  const util::Bytes lzw = {0x41, 0xFE, 0x03};
  util::Bytes archive;
  EntryHeader header;
  header.method = 9;
  header.name = "A";
  header.packed_size = 3;
  header.original_size = 10;
  appendEntry(archive, header, lzw);
  appendEnd(archive);
  const DecodeResult result = decodeEntry(scanArchive(archive).entries.at(0), archive, {});
  EXPECT_EQ(result.status, DecodeStatus::kDamaged);
  EXPECT_EQ(result.detail, "Invalid code 511 when max is 257");
}

TEST(Reader, FindsAnArchiveJoinedAfterAProgram) {
  const util::Bytes archive = archiveOf({{"A.TXT", 8}, {"B.TXT", 3}}, payload());
  // A stub holding the marker byte and a fake header in its own bytes.
  util::Bytes joined = {0x7F, 'E', 'L', 'F', 0x1A, 0x02, 'F',  'A',  'K', 'E',  0,
                        0,    0,   0,   0,   0,    0,    0xFF, 0xFF, 0,   0,    0,
                        0,    0,   0,   0,   0,    0,    0,    0,    0,   0x1A, 0x08};
  joined.resize(4000, 0x1A);
  const size_t start = joined.size();
  joined.insert(joined.end(), archive.begin(), archive.end());
  EXPECT_EQ(findJoinedArchive(joined, 0), start);
  EXPECT_EQ(findJoinedArchive(util::Bytes(joined.begin(), joined.end() - 5), 0), std::nullopt);
}

}  // namespace
}  // namespace arc
