// -lh4-, -lh5-, -lh6- and -lh7-: LZ77 with static Huffman codes sent per block. The four differ
// only in the window, so one template serves them all.
#include <algorithm>

#include "huffman.h"
#include "method.h"
#include "static_huffman.h"

namespace lzh {
namespace {

template <int kDictBits>
class StaticHuffmanDecoder : public Decoder {
 public:
  // -lh4- shares -lh5-'s position code count (only codes up to 12 occur in it).
  static constexpr int kNP = kDictBits <= 13 ? 14 : positionCodes(kDictBits);
  static constexpr int kPBit = positionBits(kDictBits);

  bool decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              std::string& error) override {
    BitReader bits(in, in_size);
    size_t pos = 0;
    uint32_t block_left = 0;
    while (pos < out_size) {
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
        out[pos++] = static_cast<uint8_t>(c);
      } else if (!copyMatch(bits, c - kLengthBase, out, pos, out_size)) {
        return fail(error, "bad code");
      }
      if (bits.overrun()) return fail(error, "truncated data");
    }
    return true;
  }

 private:
  static bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  bool copyMatch(BitReader& bits, int length, uint8_t* out, size_t& pos, size_t out_size) {
    int j = p_.decode(bits);
    if (j < 0) return false;
    size_t d = j <= 1 ? static_cast<size_t>(j) : ((size_t{1} << (j - 1)) | bits.get(j - 1));
    size_t n = std::min(static_cast<size_t>(length), out_size - pos);
    if (d < pos) {
      const uint8_t* src = out + pos - d - 1;
      uint8_t* dst = out + pos;
      for (size_t i = 0; i < n; ++i) dst[i] = src[i];  // overlapping on purpose: a run
    } else {
      // Before the start of the data the window holds spaces, as in LHA.
      for (size_t i = 0; i < n; ++i) {
        size_t back = d + 1 - i;
        out[pos + i] = back > pos + i ? ' ' : out[pos + i - back];
      }
    }
    pos += n;
    return true;
  }

  // The lengths of the T or P code: 3 bits each, 7 and above in unary.
  static bool readLengths(BitReader& bits, int max_n, int nbit, int special, HuffmanDecoder& dec) {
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

  bool readCLengths(BitReader& bits) {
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
        int run = c == 0 ? 1 : c == 1 ? static_cast<int>(bits.get(4)) + 3
                                      : static_cast<int>(bits.get(kCBit)) + 20;
        if (run > n - i) return false;
        i += run;  // already zero
      } else {
        len[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    return c_.build(len, kNC);
  }

  bool readTables(BitReader& bits, std::string& error) {
    bool ok = readLengths(bits, kNT, kTBit, 3, t_) && readCLengths(bits) &&
              readLengths(bits, kNP, kPBit, -1, p_);
    if (!ok) error = bits.overrun() ? "truncated data" : "bad table";
    return ok;
  }

  HuffmanDecoder t_, c_, p_;
};

}  // namespace

std::unique_ptr<Decoder> makeStaticHuffmanDecoder(int dictionary_bits) {
  switch (dictionary_bits) {
    case 12: return std::make_unique<StaticHuffmanDecoder<12>>();
    case 13: return std::make_unique<StaticHuffmanDecoder<13>>();
    case 15: return std::make_unique<StaticHuffmanDecoder<15>>();
    case 16: return std::make_unique<StaticHuffmanDecoder<16>>();
    default: return nullptr;
  }
}

}  // namespace lzh
