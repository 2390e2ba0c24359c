// LZMA, XZ and Zstandard name their window (dictionary) in the data. A window larger than the
// entry is never needed, so an entry of a few kilobytes that names gigabytes is still read, in
// little memory; one that truly needs more than the ceiling is refused by name, not called damage.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/zip/format/method.h"

using namespace zipkit::testing;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// ZIP's LZMA form (with its end marker) naming a dictionary of `dictionary` bytes.
std::string lzmaNaming(const std::string& data, uint32_t dictionary) {
  std::string lzma = lzmaPacked(data);
  for (int i = 0; i < 4; ++i) lzma[5 + i] = static_cast<char>(dictionary >> (8 * i));
  return lzma;
}

// An XZ stream whose first block's header names a dictionary of `dictionary` bytes.
std::string xzNaming(const std::string& data, uint32_t dictionary) {
  std::string xz = xzPacked(data);
  auto* header = reinterpret_cast<uint8_t*>(xz.data()) + LZMA_STREAM_HEADER_SIZE;
  lzma_filter filters[LZMA_FILTERS_MAX + 1];
  lzma_block block{};
  block.version = 1;
  block.check = LZMA_CHECK_CRC64;
  block.filters = filters;
  block.header_size = lzma_block_header_size_decode(header[0]);
  EXPECT_EQ(lzma_block_header_decode(&block, nullptr, header), LZMA_OK);
  static_cast<lzma_options_lzma*>(filters[0].options)->dict_size = dictionary;
  EXPECT_EQ(lzma_block_header_encode(&block, header), LZMA_OK);  // the same size, a new CRC
  lzma_filters_free(filters, nullptr);
  return xz;
}

// A Zstandard frame without its content size, its window descriptor set to `descriptor`.
std::string zstdNaming(const std::string& data, uint8_t descriptor) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 9);
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
  std::string frame(ZSTD_compressBound(data.size()), '\0');
  frame.resize(ZSTD_compress2(context, frame.data(), frame.size(), data.data(), data.size()));
  ZSTD_freeCCtx(context);
  EXPECT_EQ(static_cast<uint8_t>(frame[4]) & 0xE0, 0) << "no content size, not a single segment";
  frame[5] = static_cast<char>(descriptor);
  return frame;
}

constexpr uint8_t kZstdWindow2TiB = 31 << 3;  // 2^(10 + 31) bytes

struct WindowCase {
  const char* what;
  uint16_t method;
  uint64_t declared_size;  // 0: the data's own
  const char* problem;
};

std::string packed(uint16_t method, const std::string& data) {
  if (method == 14) return lzmaNaming(data, 0xFFFFFFFF);
  if (method == 95) return xzNaming(data, 0xFFFFFFFF);
  return zstdNaming(data, kZstdWindow2TiB);
}

// Each method naming the largest window its format can (4 GiB for LZMA and XZ, 2 TiB for
// Zstandard), over 20 KB of data, with the directory's size as it is or larger.
TEST(ZipWindows, AWindowIsCutToTheEntryAndCappedByTheCeiling) {
  const std::string data = textData(20000, 3);
  const WindowCase cases[] = {
      {"LZMA, a small entry", 14, 0, ""},
      {"XZ, a small entry", 95, 0, ""},
      {"Zstandard, a small entry", 93, 0, ""},
      {"LZMA at the ceiling", 14, 64 * kMiB, ""},
      {"XZ at the ceiling", 95, 64 * kMiB, ""},
      {"Zstandard at the ceiling", 93, 64 * kMiB, ""},
      {"LZMA past it", 14, 96 * kMiB, "needs 96 MiB of memory, more than allowed"},
      {"XZ past it", 95, 96 * kMiB, "needs 96 MiB of memory, more than allowed"},
      {"Zstandard past it", 93, 96 * kMiB, "needs 96 MiB of memory, more than allowed"},
  };
  for (const WindowCase& c : cases) {
    const std::string bytes = packed(c.method, data);
    zipkit::format::EntryShape shape;
    shape.method = c.method;
    shape.flags = c.method == 14 ? 2 : 0;  // LZMA: an end marker follows the data
    shape.size = c.declared_size ? c.declared_size : data.size();
    util::ByteReader input(
        util::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::string decoded;
    util::StringSink sink(decoded);
    util::BoundedOutput output(shape.size, util::crc16ArcStep, &sink);  // the CRC is not checked
    const std::string problem = zipkit::format::findMethod(c.method)->decode(input, output, shape);
    output.finish();
    EXPECT_EQ(problem, c.problem) << c.what;
    if (problem.empty()) {
      EXPECT_TRUE(decoded == data) << c.what;
    }
  }
}

// PKUNZIP says which entry needs too much memory, reads the others, and counts it as not read
// (status 1), never as damage.
TEST(ZipWindows, PkunzipRefusesByName) {
  TempDir dir;
  const std::string data = textData(20000, 4);
  RawEntry big{"BIG.XZ", data};
  big.method = 95;
  big.packed = xzNaming(data, 0xFFFFFFFF);
  big.declared_size = 96 * kMiB;
  RawEntry small{"SMALL.XZ", data};
  small.method = 95;
  small.packed = xzNaming(data, 0xFFFFFFFF);
  writeFile(dir / "W.ZIP", craftArchive({big, small}));
  RunOptions options;
  options.cwd = dir.path();
  options.env = {{"TALLYFORGE_DRIVES", "C=" + dir.path()}};
  RunResult test = run({dosProgram("PKUNZIP.EXE"), "-t", "W"}, options);
  EXPECT_EQ(test.status, 1) << test.output;
  EXPECT_NE(test.output.find("BIG.XZ  not tested: needs 96 MiB of memory, more than allowed"),
            std::string::npos)
      << test.output;
  EXPECT_NE(test.output.find("SMALL.XZ  OK"), std::string::npos) << test.output;
  RunResult extract = run({dosProgram("PKUNZIP.EXE"), "W", "C:\\OUT\\"}, options);
  EXPECT_EQ(extract.status, 1) << extract.output;
  EXPECT_NE(extract.output.find("needs 96 MiB of memory, more than allowed"), std::string::npos)
      << extract.output;
  EXPECT_EQ(extract.output.find("damaged"), std::string::npos) << extract.output;
  EXPECT_FALSE(exists(dir / "OUT/BIG.XZ"));
  EXPECT_TRUE(readFile(dir / "OUT/SMALL.XZ") == data);
}

}  // namespace
