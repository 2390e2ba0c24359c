// -pm2-: PMarc 2 (MSX). LZ77 over an 8 KiB window of spaces. Literals are sent as their place in
// a move-to-front list of byte values; a small Huffman code picks literal groups and copy
// lengths, a second one the width of a copy's offset. The codes are sent at the start and
// renewed after 1, 2, 4 and 8 KiB of output, then every 4 KiB (each time only when a flag bit
// says so, from 8 KiB on).
#include <algorithm>
#include <cstring>

#include "utilities/lzh/format/huffman.h"
#include "utilities/lzh/format/method.h"
#include "utilities/lzh/format/output_window.h"
#include "utilities/lzh/format/recency_list.h"

namespace lzh {
namespace {

constexpr size_t kWindow = 8192;

struct Range {
  uint16_t base;
  uint8_t bits;
};
// Literal groups: the place in the recency list is base + the next `bits` bits.
constexpr Range kLiteralRanges[8] = {{0, 3},  {8, 3},  {16, 4},  {32, 5},
                                     {64, 5}, {96, 5}, {128, 6}, {192, 6}};
// Long copies: the length is base + the next `bits` bits.
constexpr Range kCopyRanges[6] = {{17, 3}, {25, 3}, {33, 5}, {65, 6}, {129, 7}, {256, 0}};

class Pm2Decoder : public Decoder {
 public:
  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    util::HighFirstBitReader bits(in);
    OutputWindow window(out, kWindow, 512);
    offsets_.buildSingle(0);  // until an offset code is sent, offsets are six bits wide
    left_ = out_size;
    if (left_ > 0) {
      bits.get(1);  // the stream opens with a bit that carries nothing
      if (!renewCodes(bits)) return fail(error, bits, "bad table");
    }
    while (left_ > 0) {
      int code = codes_.decode(bits);
      if (code < 0) return fail(error, bits, "bad code");
      if (code < 8) {
        const Range& r = kLiteralRanges[code];
        if (!emit(bits, window, recency_.at(r.base + bits.get(r.bits))))
          return fail(error, bits, "bad table");
      } else if (!copy(bits, window, code - 8)) {
        return fail(error, bits, "bad code");
      }
      if (bits.overrun()) return fail(error, bits, "truncated data");
      if (window.failed()) break;
    }
    return finishOutput(window, error);
  }

 private:
  static bool fail(std::string& error, const util::HighFirstBitReader& bits, const char* why) {
    error = bits.overrun() ? "truncated data" : why;
    return false;
  }

  bool copy(util::HighFirstBitReader& bits, OutputWindow& window, int code) {
    size_t length;
    if (code < 15) {
      length = static_cast<size_t>(code) + 2;
    } else if (code - 15 < 6) {
      const Range& r = kCopyRanges[code - 15];
      length = r.base + bits.get(r.bits);
    } else {
      return false;
    }
    size_t offset = 0;
    if (code == 0) {
      offset = bits.get(6);
    } else if (code < 20) {
      int width = offsets_.decode(bits);
      if (width < 0) return false;
      offset = width == 0 ? bits.get(6) : (size_t{1} << (width + 5)) + bits.get(width + 5);
    }
    // Byte by byte: a renewal of the codes may fall inside a copy, and reads its bits there.
    for (size_t i = 0; i < length && left_ > 0; ++i) {
      window.copy(offset + 1, 1);
      if (!counted(bits, window.last())) return false;
    }
    return true;
  }

  bool emit(util::HighFirstBitReader& bits, OutputWindow& window, uint8_t b) {
    window.put(b);
    return counted(bits, b);
  }

  // Every byte out moves up the recency list and counts towards the next renewal.
  bool counted(util::HighFirstBitReader& bits, uint8_t b) {
    recency_.use(b);
    --left_;
    if (--until_renewal_ == 0 && left_ > 0) return renewCodes(bits);
    return true;
  }

  bool renewCodes(util::HighFirstBitReader& bits) {
    bool ok = true;
    switch (stage_) {
      case 0:
        ok = readCodes(bits) && readOffsets(bits, 5), until_renewal_ = 1024;
        break;
      case 1:
        ok = readOffsets(bits, 6), until_renewal_ = 1024;
        break;
      case 2:
        ok = readOffsets(bits, 7), until_renewal_ = 2048;
        break;
      case 3:
        ok = (bits.get(1) == 0 || readCodes(bits)) && readOffsets(bits, 8);
        until_renewal_ = 4096;
        break;
      default:
        ok = bits.get(1) == 0 || (readCodes(bits) && readOffsets(bits, 8));
        until_renewal_ = 4096;
        break;
    }
    stage_ = std::min(stage_ + 1, 4);
    return ok && !bits.overrun();
  }

  bool readCodes(util::HighFirstBitReader& bits) {
    int count = static_cast<int>(bits.get(5));
    int shortest = static_cast<int>(bits.get(3));
    offsets_sent_ = count >= 10 && !(count == 29 && shortest == 0);
    if (shortest == 0) {
      if (count == 0) return false;
      codes_.buildSingle(count - 1);
      return true;
    }
    int width = static_cast<int>(bits.get(3));
    uint8_t lengths[32] = {};
    for (int i = 0; i < count; ++i) {
      uint32_t v = bits.get(width);
      lengths[i] = v == 0 ? 0 : static_cast<uint8_t>(shortest + v - 1);
    }
    return codes_.build(lengths, count);
  }

  bool readOffsets(util::HighFirstBitReader& bits, int count) {
    if (!offsets_sent_) return true;
    uint8_t lengths[8] = {};
    int used = 0, only = 0;
    for (int i = 0; i < count; ++i) {
      lengths[i] = static_cast<uint8_t>(bits.get(3));
      if (lengths[i]) ++used, only = i;
    }
    if (used == 1) {
      offsets_.buildSingle(only);
      return true;
    }
    return offsets_.build(lengths, count);
  }

  HuffmanDecoder codes_, offsets_;
  RecencyList recency_;
  bool offsets_sent_ = false;
  int stage_ = 0;
  uint32_t until_renewal_ = 0;
  uint64_t left_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> makePm2Decoder() { return std::make_unique<Pm2Decoder>(); }

}  // namespace lzh
