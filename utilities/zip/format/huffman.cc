#include "utilities/zip/format/huffman.h"

namespace zipkit::format {

bool PrefixCode::build(const uint8_t* lengths, int symbols) {
  for (uint16_t& count : count_) count = 0;
  max_length_ = 0;
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] > kMaxLength) return false;
    ++count_[lengths[s]];
    if (lengths[s] > max_length_) max_length_ = lengths[s];
  }
  count_[0] = 0;
  int left = 1;
  for (int length = 1; length <= kMaxLength; ++length) {
    left = (left << 1) - count_[length];
    if (left < 0) return false;
  }
  uint16_t offset[kMaxLength + 2] = {};
  for (int length = 1; length <= kMaxLength; ++length) {
    offset[length + 1] = static_cast<uint16_t>(offset[length] + count_[length]);
  }
  sorted_.assign(offset[kMaxLength + 1], 0);
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] != 0) sorted_[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  }
  // The short codes straight from a table indexed by the next kFastBits bits.
  fast_.assign(1u << kFastBits, 0);
  uint32_t code = 0;
  size_t index = 0;
  for (int length = 1; length <= kFastBits; ++length) {
    for (int n = 0; n < count_[length]; ++n, ++code, ++index) {
      uint32_t reversed = 0;
      for (int bit = 0; bit < length; ++bit) reversed |= ((code >> bit) & 1) << (length - 1 - bit);
      for (uint32_t fill = reversed; fill < fast_.size(); fill += 1u << length) {
        fast_[fill] = static_cast<uint32_t>(sorted_[index]) << 5 | static_cast<uint32_t>(length);
      }
    }
    code <<= 1;
  }
  return true;
}

int PrefixCode::slowDecode(uint32_t code_bits, int& length) const {
  int code = 0, first = 0, index = 0;
  for (int bits = 1; bits <= max_length_; ++bits) {
    code |= static_cast<int>((code_bits >> (bits - 1)) & 1);
    int count = count_[bits];
    if (code >= first && code - first < count) {
      length = bits;
      return sorted_[static_cast<size_t>(index + code - first)];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

int PrefixCode::decode(util::LowFirstBitReader& bits, bool inverted) const {
  uint32_t next = bits.peek(kMaxLength);
  if (inverted) next = ~next & ((1u << kMaxLength) - 1);
  uint32_t entry = fast_.empty() ? 0 : fast_[next & ((1u << kFastBits) - 1)];
  int length = static_cast<int>(entry & 31);
  int symbol = static_cast<int>(entry >> 5);
  if (entry == 0) symbol = slowDecode(next, length);
  if (symbol < 0) return -1;
  bits.skip(length);
  return bits.overrun() ? -1 : symbol;  // a code cut off by the end of the data
}

}  // namespace zipkit::format
