// The stream vocabulary under every decoder: the reader's pieces, the bit orders, the bounded
// output's limit and CRC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "utilities/common/bit_reader.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/crc16_arc.h"

namespace util {
namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Hands its bytes over a few at a time, so that every refill boundary is crossed.
class TrickleSource : public ByteSource {
 public:
  explicit TrickleSource(const Bytes& data) : data_(data) {}
  size_t read(uint8_t* out, size_t n) override {
    n = std::min({n, data_.size() - pos_, size_t{1} + pos_ % 5});
    std::copy_n(data_.begin() + static_cast<long>(pos_), n, out);
    pos_ += n;
    return n;
  }

 private:
  const Bytes& data_;
  size_t pos_ = 0;
};

std::string drain(ByteReader& in) {
  std::string out;
  for (int c; (c = in.next()) >= 0;) out.push_back(static_cast<char>(c));
  return out;
}

TEST(ByteReader, EveryKindOfInputGivesTheSameBytes) {
  const Bytes data = bytesOf("The quick brown fox jumps over the lazy dog");
  ByteReader in_memory{ByteView(data)};
  EXPECT_EQ(drain(in_memory), "The quick brown fox jumps over the lazy dog");

  TrickleSource trickle(data);
  ByteReader pulled(trickle);
  uint8_t first[4];
  ASSERT_EQ(pulled.take(first, 4), 4u);
  EXPECT_EQ(std::string(first, first + 4), "The ");
  EXPECT_EQ(drain(pulled), "quick brown fox jumps over the lazy dog");
  EXPECT_FALSE(pulled.readFailed());

  // A range of an archive, in memory and from a file, and one that runs past the end.
  const MemoryArchive archive(data);
  ByteReader range(archive, 4, 5);
  EXPECT_EQ(drain(range), "quick");
  ByteReader past_end(archive, 40, 100);
  EXPECT_EQ(drain(past_end), "dog");
  EXPECT_FALSE(past_end.readFailed());

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), file), data.size());
  std::fflush(file);
  const FileArchive on_disk(fileno(file), data.size());
  ByteReader from_file(on_disk, 10, 9);
  EXPECT_EQ(drain(from_file), "brown fox");
  ByteReader file_past_end(on_disk, 40, 100);
  EXPECT_EQ(drain(file_past_end), "dog");
  EXPECT_FALSE(file_past_end.readFailed());
  std::fclose(file);
}

TEST(ByteReader, AFileThatCannotBeReadIsNotTheEnd) {
  const FileArchive closed(-1, 100);  // every read fails
  ByteReader in(closed, 0, 100);
  EXPECT_EQ(in.next(), -1);
  EXPECT_TRUE(in.readFailed());
}

// Both bit orders over the same two bytes, 0xB4 0x0F (1011 0100, 0000 1111), as the formats
// take them: ZIP and ARC from the low bit of each byte, LZH from the high bit.
TEST(BitReader, BothOrders) {
  const Bytes data = {0xB4, 0x0F};
  struct Row {
    int bits;
    uint32_t low_first, high_first;
  };
  const Row rows[] = {{3, 0x4, 0x5}, {5, 0x16, 0x14}, {4, 0xF, 0x0}, {4, 0x0, 0xF}};
  ByteReader low_in{ByteView(data)}, high_in{ByteView(data)};
  LowFirstBitReader low(low_in);
  HighFirstBitReader high(high_in);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bits);
    EXPECT_EQ(low.get(row.bits), row.low_first);
    EXPECT_EQ(high.get(row.bits), row.high_first);
  }
  EXPECT_FALSE(low.overrun());
  EXPECT_FALSE(high.overrun());
  // Past the end: zero bits, and the overrun is remembered.
  uint32_t value = 1;
  EXPECT_FALSE(low.read(1, value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(high.get(1), 0u);
  EXPECT_TRUE(high.overrun());
}

// The fast path (eight bytes at once) and the slow one (a byte at a time, as at the end of a
// stream or of a trickling source) read the same bits, and the overrun comes exactly at the end.
TEST(BitReader, WholeWordsAndSingleBytesAgree) {
  Bytes data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
  const int widths[] = {1, 7, 13, 32, 3, 25, 9, 16};
  auto readAll = [&](ByteReader& in, std::vector<uint32_t>& out) {
    HighFirstBitReader bits(in);
    size_t consumed = 0;
    for (size_t k = 0; consumed + 32 <= data.size() * 8; ++k) {
      const int n = widths[k % 8];
      out.push_back(bits.get(n));
      consumed += static_cast<size_t>(n);
    }
    EXPECT_FALSE(bits.overrun());
    bits.get(static_cast<int>(data.size() * 8 - consumed));
    EXPECT_FALSE(bits.overrun());
    bits.get(1);
    EXPECT_TRUE(bits.overrun());
  };
  std::vector<uint32_t> whole, trickled;
  ByteReader in_memory{ByteView(data)};
  readAll(in_memory, whole);
  TrickleSource trickle(data);
  ByteReader pulled(trickle);
  readAll(pulled, trickled);
  EXPECT_EQ(whole, trickled);
}

TEST(BitReader, ByteBoundary) {
  const Bytes data = {0xFF, 0x5A};
  ByteReader in{ByteView(data)};
  LowFirstBitReader bits(in);
  bits.get(3);
  bits.toByteBoundary();
  EXPECT_EQ(bits.get(8), 0x5Au);
}

// A sink that takes a set number of bytes, then refuses.
class Refusing : public ByteSink {
 public:
  explicit Refusing(size_t room) : room_(room) {}
  bool write(const uint8_t* data, size_t n) override {
    if (n > room_) return false;
    taken.append(reinterpret_cast<const char*>(data), n);
    room_ -= n;
    return true;
  }
  std::string taken;

 private:
  size_t room_;
};

TEST(BoundedOutput, KeepsTheLengthAndTheCrc) {
  std::string out;
  StringSink sink(out);
  BoundedOutput bounded(9, crc16ArcStep, &sink);
  for (char c : std::string("1234")) bounded.put(static_cast<uint8_t>(c));
  EXPECT_TRUE(bounded.write(reinterpret_cast<const uint8_t*>("56789"), 5));
  EXPECT_TRUE(bounded.full());
  EXPECT_FALSE(bounded.stopped());
  bounded.finish();
  EXPECT_EQ(out, "123456789");
  EXPECT_EQ(bounded.count(), 9u);
  EXPECT_EQ(bounded.crc(), 0xBB3Du);  // the check value of CRC-16/ARC
  EXPECT_FALSE(bounded.overflowed());
}

// A damaged member makes more than its header promises: the bytes within go on, the rest is
// refused and said so, whether it comes a byte or a piece at a time, and a piece too large to
// buffer goes on without a copy.
TEST(BoundedOutput, StopsAtTheLimit) {
  const std::string big(100000, 'x');
  for (bool by_byte : {true, false}) {
    SCOPED_TRACE(by_byte);
    std::string out;
    StringSink sink(out);
    BoundedOutput bounded(70000, crc16ArcStep, &sink);
    if (by_byte) {
      for (char c : big) bounded.put(static_cast<uint8_t>(c));
    } else {
      EXPECT_FALSE(bounded.write(reinterpret_cast<const uint8_t*>(big.data()), big.size()));
    }
    EXPECT_TRUE(bounded.stopped());
    EXPECT_TRUE(bounded.overflowed());
    bounded.finish();
    EXPECT_EQ(out.size(), 70000u);
    EXPECT_EQ(bounded.count(), 70000u);
    EXPECT_EQ(bounded.crc(), crc16Arc(0, big.data(), 70000));
  }
}

TEST(BoundedOutput, ARefusingSinkStopsTheDecoder) {
  Refusing sink(3);
  BoundedOutput bounded(10, crc16ArcStep, &sink);
  for (char c : std::string("abcdef")) bounded.put(static_cast<uint8_t>(c));
  bounded.finish();
  EXPECT_TRUE(bounded.writeFailed());
  EXPECT_TRUE(bounded.stopped());
  EXPECT_FALSE(bounded.overflowed());
  EXPECT_EQ(sink.taken, "");
}

}  // namespace
}  // namespace util
