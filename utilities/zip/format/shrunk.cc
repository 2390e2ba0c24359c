// Shrink (method 1): LZW with codes of 9 to 13 bits. The encoder alone decides when the code
// size grows (256 then 1) and when the table is pruned (256 then 2: every leaf is freed, and
// freed codes are given out again lowest first). A freed code keeps its string until it is given
// out again. There is no end code: the size ends the data.
#include <vector>

#include "utilities/zip/format/method.h"

namespace zipkit::format {
namespace {

constexpr int kCodes = 1 << 13;
constexpr int kControl = 256;
constexpr int kFirstFree = 257;
constexpr int32_t kUnused = -1;

class Unshrinker {
 public:
  Unshrinker() : parent_(kCodes, kUnused), suffix_(kCodes, 0), free_(kCodes, 1), stack_(kCodes) {
    for (int c = 0; c < 256; ++c) {
      parent_[c] = kNoParent;
      suffix_[c] = static_cast<uint8_t>(c);
      free_[c] = 0;
    }
    free_[kControl] = 0;  // never given out, never a string
  }

  std::string run(util::LowFirstBitReader& bits, util::BoundedOutput& out) {
    int code_size = 9;
    int previous = kUnused;
    uint8_t first_byte = 0;
    while (!out.done()) {
      uint32_t code = 0;
      if (!bits.read(code_size, code)) return "the data ends early";
      if (code == kControl) {
        if (!bits.read(code_size, code)) return "the data ends early";
        if (code == 1 && code_size < 13) {
          ++code_size;
        } else if (code == 2) {
          pruneLeaves();
        } else {
          return "bad control code";
        }
        continue;
      }
      // The string of `code`; a code not yet made is the one about to be made (KwKwK).
      size_t depth = 0;
      int walk = static_cast<int>(code);
      bool pending = free_[walk] != 0;
      if (pending) {
        if (previous == kUnused || walk != next_free_) return "bad code";
        stack_[depth++] = first_byte;
        walk = previous;
      }
      if (walk == kControl) return "bad code";
      while (walk != kNoParent) {
        if (depth == stack_.size() || walk == kUnused) return "bad code";
        stack_[depth++] = suffix_[walk];
        walk = parent_[walk];
      }
      uint8_t this_first = stack_[depth - 1];
      if (pending) stack_[0] = this_first;
      while (depth > 0) out.put(stack_[--depth]);
      if (previous != kUnused) addString(previous, this_first);
      previous = static_cast<int>(code);
      first_byte = this_first;
    }
    return "";
  }

 private:
  static constexpr int32_t kNoParent = -2;

  void addString(int prefix, uint8_t byte) {
    if (next_free_ >= kCodes) return;
    parent_[next_free_] = prefix;
    suffix_[next_free_] = byte;
    free_[next_free_] = 0;
    do ++next_free_;
    while (next_free_ < kCodes && !free_[next_free_]);
  }

  void pruneLeaves() {
    std::vector<bool> has_child(kCodes, false);
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (!free_[c] && parent_[c] >= 0) has_child[static_cast<size_t>(parent_[c])] = true;
    }
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (!has_child[static_cast<size_t>(c)]) free_[c] = 1;
    }
    next_free_ = kFirstFree;
    while (next_free_ < kCodes && !free_[next_free_]) ++next_free_;
  }

  std::vector<int32_t> parent_;
  std::vector<uint8_t> suffix_;
  std::vector<uint8_t> free_;
  std::vector<uint8_t> stack_;
  int next_free_ = kFirstFree;
};

}  // namespace

std::string decodeShrunk(util::ByteReader& in, util::BoundedOutput& out, const EntryShape&) {
  util::LowFirstBitReader bits(in);
  Unshrinker unshrinker;
  return unshrinker.run(bits, out);
}

}  // namespace zipkit::format
