// -lh4-, -lh5-, -lh6-, -lh7- and UNLHA32's -lhx-: LZ77 with static Huffman codes sent per
// block. They differ only in the window, so one template serves them all.
#include <algorithm>

#include "utilities/lzh/format/huffman.h"
#include "utilities/lzh/format/method.h"
#include "utilities/lzh/format/output_window.h"
#include "utilities/lzh/format/static_huffman.h"

namespace lzh {
namespace {

// One class for every window (not a template: the self-extracting stub counts its bytes).
class StaticHuffmanDecoder : public Decoder {
 public:
  // -lh4- shares -lh5-'s position code count (only codes up to 12 occur in it).
  explicit StaticHuffmanDecoder(int dictionary_bits)
      : kNP(dictionary_bits <= 13 ? 14 : positionCodes(dictionary_bits)),
        kPBit(positionBits(dictionary_bits)),
        kWindow(size_t{1} << (kNP - 1)) {}

  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    util::HighFirstBitReader bits(in);
    OutputWindow window(out, kWindow, kMaxMatch);
    uint64_t left = out_size;
    uint32_t block_left = 0;
    while (left > 0) {
      if (block_left == 0) {
        block_left = bits.get(16);
        if (block_left == 0 || !readTables(bits, error)) {
          if (error.empty()) error = "bad block";
          return false;
        }
      }
      --block_left;
      int c = c_.decode(bits);
      if (c < 0) return fail(error, "bad code");
      if (c < 256) {
        window.put(static_cast<uint8_t>(c));
        --left;
      } else {
        int j = p_.decode(bits);
        if (j < 0) return fail(error, "bad code");
        size_t d = j <= 1 ? static_cast<size_t>(j) : ((size_t{1} << (j - 1)) | bits.get(j - 1));
        size_t n = static_cast<size_t>(std::min<uint64_t>(c - kLengthBase, left));
        window.copy(d + 1, n);
        left -= n;
      }
      if (bits.overrun()) return fail(error, "truncated data");
      if (window.failed()) break;
    }
    return finishOutput(window, error);
  }

 private:
  static bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  // The lengths of the T or P code: 3 bits each, 7 and above in unary.
  bool readLengths(util::HighFirstBitReader& bits, int max_n, int nbit, int special,
                   HuffmanDecoder& dec) {
    int n = static_cast<int>(bits.get(nbit));
    if (n == 0) {
      int symbol = static_cast<int>(bits.get(nbit));
      if (symbol >= max_n) return false;
      dec.buildSingle(symbol);
      return true;
    }
    if (n > max_n) return false;
    uint8_t len[32] = {};
    for (int i = 0; i < n;) {
      int c = static_cast<int>(bits.get(3));
      if (c == 7) {
        while (bits.get(1) == 1) {
          if (++c > kMaxCodeLength) return false;
        }
      }
      len[i++] = static_cast<uint8_t>(c);
      if (i == special) {
        int zeros = static_cast<int>(bits.get(2));
        while (zeros-- > 0 && i < max_n) len[i++] = 0;
      }
      if (bits.overrun()) return false;
    }
    return dec.build(len, max_n);
  }

  bool readCLengths(util::HighFirstBitReader& bits) {
    int n = static_cast<int>(bits.get(kCBit));
    if (n == 0) {
      int symbol = static_cast<int>(bits.get(kCBit));
      if (symbol >= kNC) return false;
      c_.buildSingle(symbol);
      return true;
    }
    if (n > kNC) return false;
    uint8_t len[kNC] = {};
    for (int i = 0; i < n;) {
      int c = t_.decode(bits);
      if (c < 0 || bits.overrun()) return false;
      if (c <= 2) {
        int run = c == 0   ? 1
                  : c == 1 ? static_cast<int>(bits.get(4)) + 3
                           : static_cast<int>(bits.get(kCBit)) + 20;
        if (run > n - i) return false;
        i += run;  // already zero
      } else {
        len[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    return c_.build(len, kNC);
  }

  bool readTables(util::HighFirstBitReader& bits, std::string& error) {
    bool ok = readLengths(bits, kNT, kTBit, 3, t_) && readCLengths(bits) &&
              readLengths(bits, kNP, kPBit, -1, p_);
    if (!ok) error = bits.overrun() ? "truncated data" : "bad table";
    return ok;
  }

  const int kNP;
  const int kPBit;
  // Positions code distances below 2^(kNP - 1): -lh4- keeps -lh5-'s window.
  const size_t kWindow;
  HuffmanDecoder t_, c_, p_;
};

}  // namespace

std::unique_ptr<Decoder> makeStaticHuffmanDecoder(int dictionary_bits) {
  switch (dictionary_bits) {
    case 12:
    case 13:
    case 15:
    case 16:
#ifndef LZH_STUB
    case 19:
#endif
      return std::make_unique<StaticHuffmanDecoder>(dictionary_bits);
    default:
      return nullptr;
  }
}

}  // namespace lzh
