// The dynamic LZW of crunching (method 8, 12-bit codes at most) and squashing (method 9, 13
// bits): the scheme of Unix compress. Codes start at 9 bits and widen as the table grows; code
// 256 clears the table. Codes are written low bit first in groups of eight, so a group fills
// exactly `width` bytes; a writer that widens or clears pads its group, and a reader throws the
// rest of that group away.
#pragma once

#include <optional>
#include <string>

#include "utilities/arc/format/rle90.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/byte_stream.h"

namespace arc {

constexpr int kLzwClear = 256;
constexpr int kLzwFirstFree = 257;
constexpr int kLzwStartWidth = 9;

// Reads `width`-bit codes in groups, exactly as the writer grouped them.
class LzwCodeReader {
 public:
  LzwCodeReader(util::ByteReader& data, int max_width) : data_(data), max_width_(max_width) {}
  // The next code, or -1 at the end. `free_code` is the decoder's next free table entry.
  int next(int free_code);
  void clear() { clear_pending_ = true; }

 private:
  util::ByteReader& data_;
  int max_width_;
  int width_ = kLzwStartWidth;
  int max_code_ = (1 << kLzwStartWidth) - 1;
  bool clear_pending_ = false;
  uint8_t group_[16] = {};
  int bit_offset_ = 0;
  int usable_bits_ = 0;  // a code may start below this bit of the group
};

// Decodes an LZW stream into `out` (a util::BoundedOutput or an Rle90Expander).
template <class Out>
std::string lzwDecode(util::ByteReader& packed, int max_width, Out& out) {
  const int table_size = 1 << max_width;
  std::vector<uint16_t> prefix(table_size);
  std::vector<uint8_t> suffix(table_size);
  std::vector<uint8_t> stack(table_size + 1);
  for (int c = 0; c < 256; ++c) suffix[c] = static_cast<uint8_t>(c);

  LzwCodeReader codes(packed, max_width);
  int free_code = kLzwFirstFree;
  int code = codes.next(free_code);
  if (code < 0) return "";
  if (code > 255) return "bad first code " + std::to_string(code);
  int previous = code;
  uint8_t first_char = static_cast<uint8_t>(code);
  out.put(first_char);

  while (!out.stopped()) {
    code = codes.next(free_code);
    if (code < 0) break;
    if (code == kLzwClear) {
      codes.clear();
      free_code = kLzwFirstFree - 1;
      code = codes.next(free_code);
      if (code < 0) break;
      // A writer starts afresh with a single byte after a clear.
      if (code > 255) return "bad code " + std::to_string(code) + " after a clear";
    }
    const int incoming = code;
    size_t depth = 0;
    if (code >= free_code) {
      if (code > free_code) {
        return "Invalid code " + std::to_string(code) + " when max is " + std::to_string(free_code);
      }
      stack[depth++] = first_char;  // the string being defined right now (KwKwK)
      code = previous;
    }
    while (code > 255) {
      if (depth >= static_cast<size_t>(table_size)) return "string table loops";
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    first_char = static_cast<uint8_t>(code);
    out.put(first_char);
    while (depth > 0) out.put(stack[--depth]);
    if (free_code < table_size) {
      prefix[free_code] = static_cast<uint16_t>(previous);
      suffix[free_code] = first_char;
      ++free_code;
    }
    previous = incoming;
  }
  return "";
}

// Greedy LZW with the adaptive clear of ARC: once the table is full, every `check_gap` input bytes
// the compression ratio is compared with the last check, and the table is cleared when it has
// stopped improving. Takes the data in pieces and hands its output on a block at a time, so that
// it runs in fixed memory; gives up (and stops writing) once the output passes `limit` bytes.
class LzwEncoder {
 public:
  LzwEncoder(int max_width, size_t check_gap, uint64_t limit, util::ByteSink& out);
  ~LzwEncoder();
  LzwEncoder(const LzwEncoder&) = delete;
  LzwEncoder& operator=(const LzwEncoder&) = delete;

  void put(util::ByteView data);
  void finish();
  bool gaveUp() const { return gave_up_; }
  uint64_t written() const;

 private:
  struct State;
  State* state_;
  bool gave_up_ = false;
};

// The same over data in memory: nullopt when it gave up.
std::optional<util::Bytes> lzwEncode(util::ByteView data, int max_width, size_t check_gap,
                                     size_t limit);

}  // namespace arc
