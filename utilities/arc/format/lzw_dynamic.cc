#include "lzw_dynamic.h"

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
    const size_t take = std::min<size_t>(width_, data_.size() - pos_);
    if (take == 0) return -1;
    std::memcpy(group_, data_.data() + pos_, take);
    pos_ += take;
    bit_offset_ = 0;
    usable_bits_ = static_cast<int>(take * 8) - (width_ - 1);
    if (usable_bits_ <= 0) return -1;
  }
  // Gather the code from up to three bytes of the group, low bit first.
  const int byte = bit_offset_ >> 3;
  uint32_t bits = group_[byte] | (group_[byte + 1] << 8) | (static_cast<uint32_t>(group_[byte + 2]) << 16);
  bits >>= (bit_offset_ & 7);
  bit_offset_ += width_;
  return static_cast<int>(bits & ((1u << width_) - 1));
}

namespace {

// Packs codes low bit first, grouped as the reader expects.
class LzwCodeWriter {
 public:
  explicit LzwCodeWriter(Bytes& out) : out_(out) {}
  void put(int code, int width) {
    bits_ |= static_cast<uint64_t>(code) << bit_count_;
    bit_count_ += width;
    while (bit_count_ >= 8) {
      out_.push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      bit_count_ -= 8;
    }
    if (++in_group_ == 8) in_group_ = 0;  // eight codes fill exactly `width` bytes
  }
  // Fills the rest of the group with zero bits, before the width changes.
  void padGroup(int width) {
    if (in_group_ == 0) return;
    const int missing = (8 - in_group_) * width;
    for (int i = 0; i < missing; i += 8) put8Zero(std::min(8, missing - i));
    in_group_ = 0;
  }
  void finish() {
    if (bit_count_ > 0) out_.push_back(static_cast<uint8_t>(bits_));
    bits_ = 0;
    bit_count_ = 0;
  }

 private:
  void put8Zero(int n) {
    bit_count_ += n;
    while (bit_count_ >= 8) {
      out_.push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      bit_count_ -= 8;
    }
  }
  Bytes& out_;
  uint64_t bits_ = 0;
  int bit_count_ = 0;
  int in_group_ = 0;
};

// Open-addressing map from (prefix code, byte) to code; a generation number empties it at once.
class StringTable {
 public:
  explicit StringTable(int max_width)
      : mask_((1u << (max_width + 2)) - 1), keys_(mask_ + 1), codes_(mask_ + 1), gens_(mask_ + 1) {}
  // Finds the slot for `key`: either holding it (`found`) or the empty slot where it belongs.
  uint32_t slot(uint32_t key, bool& found) const {
    uint32_t s = (key * 2654435761u) >> 8 & mask_;
    while (gens_[s] == generation_) {
      if (keys_[s] == key) {
        found = true;
        return s;
      }
      s = (s + 1) & mask_;
    }
    found = false;
    return s;
  }
  uint16_t code(uint32_t s) const { return codes_[s]; }
  void store(uint32_t s, uint32_t key, uint16_t code) {
    keys_[s] = key;
    codes_[s] = code;
    gens_[s] = generation_;
  }
  void clear() { ++generation_; }

 private:
  uint32_t mask_;
  std::vector<uint32_t> keys_;
  std::vector<uint16_t> codes_;
  std::vector<uint32_t> gens_;
  uint32_t generation_ = 1;
};

}  // namespace

Bytes lzwEncode(ByteView data, int max_width, size_t check_gap) {
  Bytes out;
  out.reserve(data.size() / 2 + 64);
  if (data.empty()) return out;
  LzwCodeWriter writer(out);
  StringTable table(max_width);
  const int table_size = 1 << max_width;
  int width = kLzwStartWidth;
  int max_code = (1 << width) - 1;
  int free_code = kLzwFirstFree;
  uint64_t ratio = 0;
  size_t checkpoint = check_gap;

  // Writes a code, then widens (or, after a clear, narrows) for the next one, as the reader will.
  auto emit = [&](int code, bool clearing) {
    writer.put(code, width);
    if (free_code > max_code || clearing) {
      writer.padGroup(width);
      if (clearing) {
        width = kLzwStartWidth;
        max_code = (1 << width) - 1;
      } else {
        ++width;
        max_code = width == max_width ? table_size : (1 << width) - 1;
      }
    }
  };

  int current = data[0];
  for (size_t i = 1; i < data.size(); ++i) {
    const uint8_t byte = data[i];
    const uint32_t key = (static_cast<uint32_t>(current) << 8) | byte;
    bool found = false;
    const uint32_t s = table.slot(key, found);
    if (found) {
      current = table.code(s);
      continue;
    }
    emit(current, false);
    current = byte;
    if (free_code < table_size) {
      table.store(s, key, static_cast<uint16_t>(free_code++));
    } else if (i + 1 >= checkpoint) {
      checkpoint = i + 1 + check_gap;
      const uint64_t in_count = i + 1;
      const uint64_t out_count = std::max<uint64_t>(out.size(), 1);
      const uint64_t now = (in_count << 8) / out_count;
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
  emit(current, false);
  writer.finish();
  return out;
}

}  // namespace arc
