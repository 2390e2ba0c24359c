// -pm1-: PMarc 1 (MSX). LZ77 over a 16 KiB history with fixed prefix codes that widen as the
// output grows: early on, far offsets cannot occur and take fewer bits. Literals come in runs,
// each sent as its place in a move-to-front list of byte values; a run shorter than the longest
// is always followed by a copy. The stream opens with five bits choosing one of 32 small trees
// that code the literal groups.
#include <algorithm>
#include <array>
#include <cstring>

#include "utilities/common/bit_reader.h"
#include "utilities/lzh/format/bit_writer.h"
#include "utilities/lzh/format/method.h"
#include "utilities/lzh/format/output_window.h"
#include "utilities/lzh/format/recency_list.h"

namespace lzh {
namespace {

constexpr size_t kHistory = 16384;
constexpr int kLongestRun = 216;

struct Range {
  uint16_t base;
  uint8_t bits;
};
constexpr Range kLiteralRanges[6] = {{0, 4}, {16, 4}, {32, 5}, {64, 6}, {128, 6}, {192, 6}};

// The trees that choose a literal group (a..f), written as nested pairs: the left of a pair
// is bit 0. The 18th (index 17) reaches d and e twice and never a, b or f, as in PMarc; the
// last has no tree at all and always means a.
constexpr const char* kGroupTrees[32] = {
    "((((ab)c)d)(ef))",
    "(((ab)(cf))(de))",
    "(((ab)c)(d(ef)))",
    "((a(bc))(d(ef)))",
    "((a(bd))(c(ef)))",
    "((a(b(ef)))(cd))",
    "((ab)((cd)(ef)))",
    "((ab)((c(ef))d))",
    "((ab)(c(d(ef))))",
    "(a(((bf)c)(de)))",
    "(a(((b(ef))c)d))",
    "(a(((bc)d)(ef)))",
    "(a((b(cf))(de)))",
    "(a((bc)(d(ef))))",
    "(a((b(d(ef)))c))",
    "(a(b((cd)(ef))))",
    "(a(b(c(d(ef)))))",
    "(((de)c)(de))",
    "((a(be))(cd))",
    "((ab)(c(de)))",
    "(a(((be)c)d))",
    "(a((bc)(de)))",
    "(a((b(de))c))",
    "(a(b(c(de))))",
    "(((ab)c)d)",
    "((a(bd))c)",
    "((ab)(cd))",
    "(a((bd)c))",
    "(a(b(cd)))",
    "(a(bc))",
    "(ab)",
    "a",
};

// A tree of kGroupTrees as nodes: child[node][bit], a leaf as -1 - group.
class GroupTree {
 public:
  explicit GroupTree(const char* text) {
    const char* p = text;
    root_ = parse(p);
  }
  int decode(util::HighFirstBitReader& bits) const {
    int node = root_;
    while (node >= 0) node = child_[node][bits.get(1)];
    return -1 - node;
  }

 private:
  int parse(const char*& p) {
    if (*p != '(') return -1 - (*p++ - 'a');
    ++p;
    int node = count_++;
    int left = parse(p);
    int right = parse(p);
    ++p;  // ')'
    child_[node][0] = left;
    child_[node][1] = right;
    return node;
  }
  int child_[8][2] = {};
  int count_ = 0;
  int root_ = 0;
};

class Pm1Decoder : public Decoder {
 public:
  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    // PMarc's own reader goes on past the packed data with zero bits, and archives exist that
    // rely on it: no overrun check here. Every command adds at least a byte, so it ends.
    util::HighFirstBitReader bits(in);
    OutputWindow window(out, kHistory, 512);
    if (out_size == 0) return true;
    GroupTree groups(kGroupTrees[bits.get(5)]);
    left_ = out_size;
    while (left_ > 0) {
      bool ok = bits.get(1) == 0 ? copy(bits, window) : run(bits, window, groups);
      if (!ok) {
        error = "bad code";
        return false;
      }
      if (window.failed()) break;
    }
    return finishOutput(window, error);
  }

 private:
  void emit(OutputWindow& window, uint8_t b) {
    window.put(b);
    recency_.use(b);
    ++done_;
    --left_;
  }

  // A bit that is only sent once the output has reached `from` bytes; `otherwise` before.
  uint32_t bitFrom(util::HighFirstBitReader& bits, uint64_t from, uint32_t otherwise) {
    return done_ >= from ? bits.get(1) : otherwise;
  }

  // Which range codes the offset: 0 and 1 are two-byte copies, 2 to 5 longer ones, and the
  // farther ranges become possible at 64, 576 and 2624 bytes.
  int copyKind(util::HighFirstBitReader& bits) {
    if (bits.get(1) == 0) {
      if (bitFrom(bits, 576, 0)) return 4;
      return static_cast<int>(bitFrom(bits, 64, 0));
    }
    if (bitFrom(bits, 64, 1) == 0) return 3;
    return bitFrom(bits, 2624, 1) ? 2 : 5;
  }

  static size_t copyLength(util::HighFirstBitReader& bits) {
    uint32_t x = bits.get(2);
    if (x < 3) return x + 3;
    x = bits.get(3);
    if (x < 5) return x + 6;
    if (x == 5) return bits.get(2) + 11;
    if (x == 6) return bits.get(3) + 15;
    x = bits.get(6);
    if (x < 62) return x + 23;
    if (x == 62) return bits.get(5) + 85;
    return bits.get(7) + 117;
  }

  // The offset code of a kind at this point of the output: narrower before the history fills.
  Range offsetRange(int kind) const {
    switch (kind) {
      case 0:
      case 2:
        return {0, 6};
      case 1:
        return {64, 8};
      case 3:
        return {64, done_ < 320 ? uint8_t{8} : uint8_t{9}};
      case 4: {
        uint8_t bits = done_ < 832 ? 8 : done_ < 1088 ? 9 : done_ < 1600 ? 10 : 11;
        return {576, bits};
      }
      default: {
        uint8_t bits = done_ < 2880   ? 8
                       : done_ < 3136 ? 9
                       : done_ < 3648 ? 10
                       : done_ < 4672 ? 11
                       : done_ < 6720 ? 12
                                      : 13;
        return {2624, bits};
      }
    }
  }

  bool copy(util::HighFirstBitReader& bits, OutputWindow& window) {
    int kind = copyKind(bits);
    size_t length = kind < 2 ? 2 : copyLength(bits);
    Range r = offsetRange(kind);
    uint64_t back = r.base + bits.get(r.bits);
    if (back >= done_) return false;  // before the first byte
    for (size_t i = 0; i < length && left_ > 0; ++i) {
      window.copy(static_cast<size_t>(back) + 1, 1);
      recency_.use(window.last());
      ++done_;
      --left_;
    }
    return true;
  }

  static int runLength(util::HighFirstBitReader& bits) {
    uint32_t x = bits.get(2);
    if (x < 3) return static_cast<int>(x) + 1;
    x = bits.get(3);
    if (x < 7) return static_cast<int>(x) + 4;
    x = bits.get(4);
    if (x < 14) return static_cast<int>(x) + 11;
    if (x == 14) return static_cast<int>(bits.get(6)) + 25;
    return static_cast<int>(bits.get(7)) + 89;
  }

  bool run(util::HighFirstBitReader& bits, OutputWindow& window, const GroupTree& groups) {
    int length = runLength(bits);
    for (int i = 0; i < length && left_ > 0; ++i) {
      const Range& r = kLiteralRanges[groups.decode(bits)];
      emit(window, recency_.at(r.base + bits.get(r.bits)));
    }
    if (length == kLongestRun || left_ == 0) return true;
    return copy(bits, window);
  }

  RecencyList recency_;
  uint64_t done_ = 0;
  uint64_t left_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> makePm1Decoder() { return std::make_unique<Pm1Decoder>(); }

}  // namespace lzh
