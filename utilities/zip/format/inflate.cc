// Deflate (method 8) and Deflate64 (method 9). libzip reads Deflate itself, save where it
// cannot check the data (AES entries that carry no CRC). Deflate64 has a 64K window, length
// code 285 takes 16 extra bits (lengths 3 to 65538) and distance codes 30 and 31 reach back to
// 64K; no library reads it.
#include <cstring>
#include <memory>

#include "utilities/zip/format/huffman.h"
#include "utilities/zip/format/method.h"

namespace zipkit::format {
namespace {

constexpr uint32_t kWindow = 1u << 16;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                        17,   25,   33,   49,    65,    97,    129,   193,
                                        257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                        4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which a dynamic block stores the code-length code's lengths.
constexpr uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

class Inflater {
 public:
  Inflater(util::ByteReader& in, bool deflate64) : bits_(in), deflate64_(deflate64) {}

  std::string run(util::BoundedOutput& out) {
    bool last = false;
    while (!last && !out.done()) {
      uint32_t header = 0;
      if (!bits_.read(3, header)) return "the data ends early";
      last = header & 1;
      std::string problem;
      switch (header >> 1) {
        case 0:
          problem = storedBlock(out);
          break;
        case 1:
          problem = fixedCodes() ? codedBlock(out) : "bad block";
          break;
        case 2:
          problem = dynamicCodes();
          if (problem.empty()) problem = codedBlock(out);
          break;
        default:
          problem = "bad block type";
      }
      if (!problem.empty()) return problem;
    }
    return "";
  }

 private:
  void emit(util::BoundedOutput& out, uint8_t byte) {
    window_[position_++ & (kWindow - 1)] = byte;
    out.put(byte);
  }

  std::string storedBlock(util::BoundedOutput& out) {
    bits_.toByteBoundary();
    uint32_t length = 0, check = 0;
    if (!bits_.read(16, length) || !bits_.read(16, check)) return "the data ends early";
    if ((length ^ 0xffff) != check) return "bad stored block";
    for (; length > 0 && !out.done(); --length) {
      uint32_t byte = 0;
      if (!bits_.read(8, byte)) return "the data ends early";
      emit(out, static_cast<uint8_t>(byte));
    }
    return "";
  }

  bool fixedCodes() {
    uint8_t lengths[288];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    uint8_t distances[32];
    std::memset(distances, 5, sizeof distances);
    return literals_.build(lengths, 288) && distances_.build(distances, 32);
  }

  std::string dynamicCodes() {
    uint32_t literal_count = 0, distance_count = 0, length_count = 0;
    if (!bits_.read(5, literal_count) || !bits_.read(5, distance_count) ||
        !bits_.read(4, length_count)) {
      return "the data ends early";
    }
    literal_count += 257;
    distance_count += 1;
    length_count += 4;
    if (literal_count > 286) return "bad code lengths";
    uint8_t code_lengths[19] = {};
    for (uint32_t i = 0; i < length_count; ++i) {
      uint32_t value = 0;
      if (!bits_.read(3, value)) return "the data ends early";
      code_lengths[kLengthOrder[i]] = static_cast<uint8_t>(value);
    }
    PrefixCode length_code;
    if (!length_code.build(code_lengths, 19)) return "bad code lengths";
    uint8_t lengths[286 + 32] = {};
    uint32_t total = literal_count + distance_count;
    for (uint32_t filled = 0; filled < total;) {
      int symbol = length_code.decode(bits_);
      if (symbol < 0) return "bad code lengths";
      if (symbol < 16) {
        lengths[filled++] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint32_t repeat = 0;
      uint8_t value = 0;
      bool ok = true;
      if (symbol == 16) {
        if (filled == 0) return "bad code lengths";
        value = lengths[filled - 1];
        ok = bits_.read(2, repeat);
        repeat += 3;
      } else if (symbol == 17) {
        ok = bits_.read(3, repeat);
        repeat += 3;
      } else {
        ok = bits_.read(7, repeat);
        repeat += 11;
      }
      if (!ok) return "the data ends early";
      if (filled + repeat > total) return "bad code lengths";
      while (repeat-- > 0) lengths[filled++] = value;
    }
    if (lengths[256] == 0) return "bad code lengths";  // no end of block
    if (!literals_.build(lengths, static_cast<int>(literal_count)) ||
        !distances_.build(lengths + literal_count, static_cast<int>(distance_count))) {
      return "bad code lengths";
    }
    return "";
  }

  std::string codedBlock(util::BoundedOutput& out) {
    while (!out.done()) {
      int symbol = literals_.decode(bits_);
      if (symbol < 0) return "bad code";
      if (symbol < 256) {
        emit(out, static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return "";
      symbol -= 257;
      if (symbol >= 29) return "bad length";
      uint32_t extra = 0;
      uint32_t length = 258;  // Deflate's code 285: no extra bits
      if (deflate64_ || symbol != 28) {
        if (!bits_.read(kLengthExtra[symbol], extra)) return "the data ends early";
        length = kLengthBase[symbol] + extra;
      }
      int distance_symbol = distances_.decode(bits_);
      if (distance_symbol < 0 || (!deflate64_ && distance_symbol >= 30)) return "bad distance";
      if (!bits_.read(kDistanceExtra[distance_symbol], extra)) return "the data ends early";
      uint32_t distance = kDistanceBase[distance_symbol] + extra;
      if (distance > position_) return "distance too far back";
      for (; length > 0 && !out.done(); --length) {
        emit(out, window_[(position_ - distance) & (kWindow - 1)]);
      }
    }
    return "";
  }

  util::LowFirstBitReader bits_;
  bool deflate64_;
  PrefixCode literals_, distances_;
  uint8_t window_[kWindow];
  uint64_t position_ = 0;
};

}  // namespace

std::string decodeDeflate(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  auto inflater = std::make_unique<Inflater>(in, false);
  return inflater->run(out);
}

std::string decodeDeflate64(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  auto inflater = std::make_unique<Inflater>(in, true);
  return inflater->run(out);
}

}  // namespace zipkit::format
