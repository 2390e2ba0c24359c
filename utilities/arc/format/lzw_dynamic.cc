#include "utilities/arc/format/lzw_dynamic.h"

#include <algorithm>
#include <cstring>

namespace arc {

int LzwCodeReader::next(int free_code) {
  if (clear_pending_ || bit_offset_ >= usable_bits_ || free_code > max_code_) {
    if (free_code > max_code_ && width_ < max_width_) {
      ++width_;
      max_code_ = width_ == max_width_ ? (1 << max_width_) : (1 << width_) - 1;
    }
    if (clear_pending_) {
      width_ = kLzwStartWidth;
      max_code_ = (1 << kLzwStartWidth) - 1;
      clear_pending_ = false;
    }
    const size_t take = data_.take(group_, static_cast<size_t>(width_));
    if (take == 0) return -1;
    bit_offset_ = 0;
    usable_bits_ = static_cast<int>(take * 8) - (width_ - 1);
    if (usable_bits_ <= 0) return -1;
  }
  // Gather the code from up to three bytes of the group, low bit first.
  const int byte = bit_offset_ >> 3;
  uint32_t bits =
      group_[byte] | (group_[byte + 1] << 8) | (static_cast<uint32_t>(group_[byte + 2]) << 16);
  bits >>= (bit_offset_ & 7);
  bit_offset_ += width_;
  return static_cast<int>(bits & ((1u << width_) - 1));
}

namespace {

// Packs codes low bit first, grouped as the reader expects, into a block that is handed on
// whenever it nears full (room is left for a whole group of the widest codes and its padding).
class LzwCodeWriter {
 public:
  explicit LzwCodeWriter(util::ByteSink& out) : out_(out) { next_ = block_; }
  void put(uint32_t code, int width) {
    bits_ |= static_cast<uint64_t>(code) << bit_count_;
    bit_count_ += width;
    while (bit_count_ >= 8) {
      *next_++ = static_cast<uint8_t>(bits_);
      bits_ >>= 8;
      bit_count_ -= 8;
    }
    if (++in_group_ == 8) in_group_ = 0;  // eight codes fill exactly `width` bytes
    if (next_ >= block_ + kFlushAt) flush();
  }
  // Fills the rest of the group with zero bits, before the width changes.
  void padGroup(int width) {
    if (in_group_ == 0) return;
    bit_count_ += (8 - in_group_) * width;
    while (bit_count_ >= 8) {
      *next_++ = static_cast<uint8_t>(bits_);
      bits_ >>= 8;
      bit_count_ -= 8;
    }
    in_group_ = 0;
  }
  uint64_t written() const { return flushed_ + static_cast<uint64_t>(next_ - block_); }
  void finish() {
    if (bit_count_ > 0) *next_++ = static_cast<uint8_t>(bits_);
    bit_count_ = 0;
    flush();
  }

 private:
  static constexpr size_t kBlock = 1 << 16;
  static constexpr size_t kFlushAt = kBlock - 64;
  void flush() {
    const size_t size = static_cast<size_t>(next_ - block_);
    if (size > 0) out_.write(block_, size);
    flushed_ += size;
    next_ = block_;
  }
  util::ByteSink& out_;
  uint8_t block_[kBlock];
  uint8_t* next_;
  uint64_t flushed_ = 0;
  uint64_t bits_ = 0;
  int bit_count_ = 0;
  int in_group_ = 0;
};

// Open-addressing map from (prefix code, byte) to code: one 8-byte slot per string, in a table
// twice the largest dictionary, small enough to stay in the cache.
class StringTable {
 public:
  explicit StringTable(int max_width)
      : shift_(32 - (max_width + 1)), mask_((1u << (max_width + 1)) - 1), slots_(mask_ + 1) {}
  // Finds the slot for `key`: either holding it (`found`) or the empty slot where it belongs.
  uint32_t slot(uint32_t key, bool& found) const {
    const uint32_t stored = key + 1;  // 0 marks an empty slot
    uint32_t s = (key * 2654435761u) >> shift_;
    const Slot* slots = slots_.data();
    while (slots[s].key != 0) {
      if (slots[s].key == stored) {
        found = true;
        return s;
      }
      s = (s + 1) & mask_;
    }
    found = false;
    return s;
  }
  uint16_t code(uint32_t s) const { return slots_[s].code; }
  void store(uint32_t s, uint32_t key, uint16_t code) { slots_[s] = Slot{key + 1, code}; }
  void clear() { std::fill(slots_.begin(), slots_.end(), Slot{}); }

 private:
  struct Slot {
    uint32_t key = 0;
    uint16_t code = 0;
  };
  int shift_;
  uint32_t mask_;
  std::vector<Slot> slots_;
};

// The writer's side of the width rule, kept beside the code stream.
struct WidthState {
  int width = kLzwStartWidth;
  int max_code = (1 << kLzwStartWidth) - 1;
};

}  // namespace

struct LzwEncoder::State {
  State(int widest, size_t gap, uint64_t most, util::ByteSink& out)
      : max_width(widest),
        table_size(1 << widest),
        check_gap(gap),
        limit(most),
        checkpoint(gap),
        writer(out),
        table(widest) {}

  // Writes a code, then widens (or, after a clear, narrows) for the next one, as the reader will.
  void emit(uint32_t code, bool clearing) {
    writer.put(code, width.width);
    if (free_code > width.max_code || clearing) {
      writer.padGroup(width.width);
      if (clearing) {
        width = WidthState{};
      } else {
        ++width.width;
        width.max_code = width.width == max_width ? table_size : (1 << width.width) - 1;
      }
    }
  }

  // False once the output passed the limit.
  bool put(const uint8_t* bytes, size_t size) {
    size_t i = 0;
    if (!started && size > 0) {
      current = bytes[0];
      started = true;
      i = 1;
      position = 1;
    }
    for (; i < size; ++i, ++position) {
      const uint8_t byte = bytes[i];
      const uint32_t key = (current << 8) | byte;
      bool found = false;
      const uint32_t s = table.slot(key, found);
      if (found) {
        current = table.code(s);
        continue;
      }
      emit(current, false);
      current = byte;
      if (writer.written() > limit) return false;
      if (free_code < table_size) {
        table.store(s, key, static_cast<uint16_t>(free_code++));
      } else if (position + 1 >= checkpoint) {
        // ARC's adaptive reset: once the table is full, clear it when the ratio stops improving.
        checkpoint = position + 1 + check_gap;
        const uint64_t now = ((position + 1) << 8) / std::max<uint64_t>(writer.written(), 1);
        if (now > ratio) {
          ratio = now;
        } else {
          ratio = 0;
          table.clear();
          free_code = kLzwFirstFree;
          emit(kLzwClear, true);
        }
      }
    }
    return true;
  }

  int max_width;
  int table_size;
  size_t check_gap;
  uint64_t limit;
  uint64_t checkpoint;
  uint64_t position = 0;  // of the byte being read, in the whole input
  uint64_t ratio = 0;
  int free_code = kLzwFirstFree;
  bool started = false;
  uint32_t current = 0;
  WidthState width;
  LzwCodeWriter writer;
  StringTable table;
};

LzwEncoder::LzwEncoder(int max_width, size_t check_gap, uint64_t limit, util::ByteSink& out)
    : state_(new State(max_width, check_gap, limit, out)) {}

LzwEncoder::~LzwEncoder() { delete state_; }

void LzwEncoder::put(util::ByteView data) {
  if (gave_up_) return;
  if (!state_->put(data.data(), data.size())) gave_up_ = true;
}

void LzwEncoder::finish() {
  if (gave_up_ || !state_->started) return;
  state_->emit(state_->current, false);
  state_->writer.finish();
  if (state_->writer.written() > state_->limit) gave_up_ = true;
}

uint64_t LzwEncoder::written() const { return state_->writer.written(); }

std::optional<util::Bytes> lzwEncode(util::ByteView data, int max_width, size_t check_gap,
                                     size_t limit) {
  util::Bytes out;
  util::BytesSink output(out);
  LzwEncoder encoder(max_width, check_gap, limit, output);
  encoder.put(data);
  encoder.finish();
  if (encoder.gaveUp()) return std::nullopt;
  return out;
}

}  // namespace arc
