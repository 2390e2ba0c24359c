// The -lh4-..-lh7- encoder: LZ77 with hash chains and one step of lazy matching, codes
// gathered into blocks, each block sent with its own canonical Huffman tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "utilities/common/bit_reader.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/bit_writer.h"
#include "utilities/lzh/format/encoder.h"
#include "utilities/lzh/format/huffman.h"
#include "utilities/lzh/format/match_finder.h"
#include "utilities/lzh/format/static_huffman.h"

namespace lzh {
namespace {

struct Code {
  uint16_t symbol;    // C symbol: literal, or length + kLengthBase
  uint32_t distance;  // d = distance - 1, for matches
};

constexpr uint32_t kFarForThree = 512;

int bitLength(uint32_t v) { return v == 0 ? 0 : 32 - __builtin_clz(v); }

class BlockWriter {
 public:
  BlockWriter(BitWriter& out, int dictionary_bits)
      : out_(out),
        np_(dictionary_bits <= 13 ? 14 : positionCodes(dictionary_bits)),
        pbit_(positionBits(dictionary_bits)) {}

  void write(const std::vector<Code>& codes);

 private:
  void countRuns(const uint8_t* c_len, int n, uint32_t* t_freq) const;
  void writeLengths(const uint8_t* len, int n, int nbit, int special);
  void writeCLengths(const uint8_t* c_len, int n);
  void putC(int s) { out_.put(c_len_[s], c_code_[s]); }
  void putT(int s) { out_.put(t_len_[s], t_code_[s]); }

  BitWriter& out_;
  int np_;
  int pbit_;
  uint8_t c_len_[kNC], t_len_[kNT], p_len_[32];
  uint16_t c_code_[kNC], t_code_[kNT], p_code_[32];
};

int trimmed(const uint8_t* len, int n) {
  while (n > 0 && len[n - 1] == 0) --n;
  return n;
}

int onlySymbol(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i)
    if (freq[i]) return i;
  return 0;
}

void BlockWriter::countRuns(const uint8_t* c_len, int n, uint32_t* t_freq) const {
  std::fill(t_freq, t_freq + kNT, 0);
  for (int i = 0; i < n;) {
    int k = c_len[i++];
    if (k != 0) {
      t_freq[k + 2]++;
      continue;
    }
    int run = 1;
    while (i < n && c_len[i] == 0) ++i, ++run;
    if (run <= 2)
      t_freq[0] += run;
    else if (run <= 18)
      t_freq[1]++;
    else if (run == 19)
      t_freq[0]++, t_freq[1]++;
    else
      t_freq[2]++;
  }
}

void BlockWriter::writeLengths(const uint8_t* len, int n, int nbit, int special) {
  n = trimmed(len, n);
  out_.put(nbit, n);
  for (int i = 0; i < n;) {
    int k = len[i++];
    if (k <= 6)
      out_.put(3, k);
    else
      out_.put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < std::min(6, n) && len[i] == 0) ++i;
      out_.put(2, i - special);
    }
  }
}

void BlockWriter::writeCLengths(const uint8_t* c_len, int n) {
  out_.put(kCBit, n);
  for (int i = 0; i < n;) {
    int k = c_len[i++];
    if (k != 0) {
      putT(k + 2);
      continue;
    }
    int run = 1;
    while (i < n && c_len[i] == 0) ++i, ++run;
    if (run <= 2) {
      for (int r = 0; r < run; ++r) putT(0);
    } else if (run <= 18) {
      putT(1);
      out_.put(4, run - 3);
    } else if (run == 19) {
      putT(0);
      putT(1);
      out_.put(4, 15);
    } else {
      putT(2);
      out_.put(kCBit, run - 20);
    }
  }
}

void BlockWriter::write(const std::vector<Code>& codes) {
  uint32_t c_freq[kNC] = {}, p_freq[32] = {}, t_freq[kNT];
  for (const Code& c : codes) {
    c_freq[c.symbol]++;
    if (c.symbol >= 256) p_freq[bitLength(c.distance)]++;
  }
  out_.put(16, static_cast<uint32_t>(codes.size()));
  if (buildCodeLengths(c_freq, kNC, kMaxCodeLength, c_len_) >= 2) {
    int n = trimmed(c_len_, kNC);
    countRuns(c_len_, n, t_freq);
    if (buildCodeLengths(t_freq, kNT, kMaxCodeLength, t_len_) >= 2) {
      writeLengths(t_len_, kNT, kTBit, 3);
    } else {
      out_.put(kTBit, 0);
      out_.put(kTBit, onlySymbol(t_freq, kNT));
    }
    buildCodes(t_len_, kNT, t_code_);
    writeCLengths(c_len_, n);
  } else {
    out_.put(kTBit, 0);
    out_.put(kTBit, 0);
    out_.put(kCBit, 0);
    out_.put(kCBit, onlySymbol(c_freq, kNC));
  }
  buildCodes(c_len_, kNC, c_code_);
  if (buildCodeLengths(p_freq, np_, kMaxCodeLength, p_len_) >= 2) {
    writeLengths(p_len_, np_, pbit_, -1);
  } else {
    out_.put(pbit_, 0);
    out_.put(pbit_, onlySymbol(p_freq, np_));
  }
  buildCodes(p_len_, np_, p_code_);
  for (const Code& c : codes) {
    putC(c.symbol);
    if (c.symbol < 256) continue;
    int j = bitLength(c.distance);
    out_.put(p_len_[j], p_code_[j]);
    if (j >= 2) out_.put(j - 1, c.distance);
  }
}

}  // namespace

const char* staticHuffmanId(int dictionary_bits) {
  switch (dictionary_bits) {
    case 12:
      return "lh4";
    case 15:
      return "lh6";
    case 16:
      return "lh7";
    case 19:
      return "lhx";
    default:
      return "lh5";
  }
}

EncodeResult encodeStaticHuffman(util::ByteSource& in, uint64_t size, const EncoderOptions& options,
                                 util::ByteSink& out, uint64_t give_up_at) {
  EncodeResult result;
  const size_t window = size_t{1} << options.dictionary_bits;
  // The input passes through a buffer that keeps the window behind the position and a look
  // ahead of the longest match (plus the lazy step) in front of it.
  constexpr size_t kLookAhead = kMaxMatch + 2;
  const size_t capacity = window + std::max<size_t>(window, size_t{1} << 20);
  std::vector<uint8_t> buf(capacity);
  size_t base = 0, held = 0;  // buf[0] is stream position `base`; `held` bytes are in it
  bool at_end = false;
  MatchFinder finder(static_cast<uint32_t>(window), options.max_chain, options.nice_length);
  auto available = [&] { return base + held; };
  auto ensure = [&](size_t pos) {
    if (at_end || pos + kLookAhead <= available()) return;
    size_t keep_from = std::max(base, pos > window ? pos - window : 0);
    std::memmove(buf.data(), buf.data() + (keep_from - base), available() - keep_from);
    held = available() - keep_from;
    base = keep_from;
    while (held < capacity && !at_end) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(capacity - held, size - available()));
      size_t got = want == 0 ? 0 : in.read(buf.data() + held, want);
      result.crc = util::crc16Arc(result.crc, buf.data() + held, got);
      held += got;
      at_end = got == 0;
    }
    finder.setWindow(buf.data(), base, available());
  };

  std::string pending;
  BitWriter bits(pending);
  BlockWriter blocks(bits, options.dictionary_bits);
  std::vector<Code> codes;
  codes.reserve(options.block_codes);
  size_t pos = 0;
  auto flushBlock = [&] {
    blocks.write(codes);
    codes.clear();
    if (!out.write(reinterpret_cast<const uint8_t*>(pending.data()), pending.size()))
      result.refused = true;
    result.packed += pending.size();
    pending.clear();
    if (options.progress) options.progress(pos, size);
  };
  auto emit = [&](Code c) {
    codes.push_back(c);
    if (codes.size() >= options.block_codes) flushBlock();
  };

  ensure(0);
  Match here = finder.find(0);
  // A three-byte match far back costs about as much as three literals: not worth taking.
  auto worth = [](const Match& m) {
    return m.length > kMinMatch || (m.length == kMinMatch && m.distance <= kFarForThree);
  };
  while (pos < available() && !result.refused && result.packed < give_up_at) {
    // The data ends in a literal, never in a match: jlha drops a match that ends the stream
    // (seen with runs of one byte), and a literal at the end costs a few bits.
    if (pos + here.length == available())
      here.length = here.length > kMinMatch ? here.length - 1 : 0;
    const uint8_t* cur = buf.data() + (pos - base);
    if (!worth(here)) {
      emit({cur[0], 0});
      finder.insert(pos++);
      ensure(pos);
      here = finder.find(pos);
      continue;
    }
    finder.insert(pos);
    // Lazy step: a longer match one byte on is worth a literal now.
    Match next = here.length < options.nice_length ? finder.find(pos + 1) : Match{};
    if (next.length > here.length && worth(next)) {
      emit({cur[0], 0});
      ++pos;
      here = next;
      ensure(pos);
      continue;
    }
    emit({static_cast<uint16_t>(here.length + kLengthBase), here.distance - 1});
    for (size_t i = pos + 1; i < pos + here.length; ++i) finder.insert(i);
    pos += here.length;
    ensure(pos);
    here = finder.find(pos);
  }
  if (!codes.empty() && !result.refused) flushBlock();
  bits.flush();
  if (!pending.empty() && !result.refused) {
    if (!out.write(reinterpret_cast<const uint8_t*>(pending.data()), pending.size()))
      result.refused = true;
    result.packed += pending.size();
  }
  result.consumed = pos;
  result.gave_up = pos < available() || (!at_end && pos < size);
  return result;
}

size_t encodeStaticHuffman(const uint8_t* data, size_t size, const EncoderOptions& options,
                           std::string& out) {
  util::MemorySource in(data, size);
  util::StringSink sink(out);
  return static_cast<size_t>(encodeStaticHuffman(in, size, options, sink).packed);
}

}  // namespace lzh
