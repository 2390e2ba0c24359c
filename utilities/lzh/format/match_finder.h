// LZ77 match search over a whole buffer with hash chains, for the static-Huffman encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzh {

struct Match {
  int length = 0;    // 0 when none of at least the minimum length was found
  uint32_t distance = 0;  // 1 = the byte before
};

class MatchFinder {
 public:
  // `window` is the largest distance allowed; `max_chain` bounds the candidates tried per
  // position, `nice_length` stops the search at a match that long.
  MatchFinder(const uint8_t* data, size_t size, uint32_t window, int max_chain, int nice_length);

  // The longest match for `pos` among the positions already inserted (the nearest one on ties).
  // Every position before `pos` must have been inserted.
  Match find(size_t pos) const;
  void insert(size_t pos);

 private:
  static constexpr int kHashBits = 16;
  uint32_t hashAt(size_t pos) const {
    uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t window_;
  int max_chain_;
  int nice_length_;
  uint32_t ring_mask_;
  std::vector<int64_t> head_;
  std::vector<int64_t> prev_;
};

}  // namespace lzh
