#include "utilities/lzh/format/huffman.h"

#include <algorithm>
#include <queue>

namespace lzh {
namespace {

// Depth of every leaf of a Huffman tree over the used symbols.
std::vector<int> leafDepths(const std::vector<uint32_t>& weights) {
  const int leaves = static_cast<int>(weights.size());
  std::vector<int> parent(2 * leaves, -1);
  using Node = std::pair<uint64_t, int>;  // weight, node index
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
  for (int i = 0; i < leaves; ++i) heap.push({weights[i], i});
  int next = leaves;
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[a.second] = parent[b.second] = next;
    heap.push({a.first + b.first, next++});
  }
  std::vector<int> depth(next, 0);
  for (int i = next - 2; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
  depth.resize(leaves);
  return depth;
}

}  // namespace

int buildCodeLengths(const uint32_t* freq, int n, int max_length, uint8_t* lengths) {
  std::vector<int> used;
  for (int i = 0; i < n; ++i) {
    lengths[i] = 0;
    if (freq[i] != 0) used.push_back(i);
  }
  if (used.size() < 2) return static_cast<int>(used.size());
  // Most frequent first; equal counts by symbol so the result does not depend on the sort.
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] > freq[b]; });
  std::vector<uint32_t> weights;
  for (int s : used) weights.push_back(freq[s]);
  std::vector<int> depth = leafDepths(weights);

  std::vector<uint32_t> per_length(max_length + 1, 0);
  for (int d : depth) per_length[std::min(d, max_length)]++;
  uint64_t kraft = 0;
  for (int l = 1; l <= max_length; ++l) kraft += uint64_t{per_length[l]} << (max_length - l);
  while (kraft > (uint64_t{1} << max_length)) {
    per_length[max_length]--;
    for (int l = max_length - 1; l > 0; --l) {
      if (per_length[l] != 0) {
        per_length[l]--;
        per_length[l + 1] += 2;
        break;
      }
    }
    kraft--;
  }
  size_t k = 0;
  for (int l = 1; l <= max_length; ++l)
    for (uint32_t c = 0; c < per_length[l]; ++c) lengths[used[k++]] = static_cast<uint8_t>(l);
  return static_cast<int>(used.size());
}

void buildCodes(const uint8_t* lengths, int n, uint16_t* codes) {
  uint32_t count[kMaxCodeLength + 2] = {};
  for (int i = 0; i < n; ++i) count[lengths[i]]++;
  count[0] = 0;
  uint32_t start[kMaxCodeLength + 2] = {};
  for (int l = 1; l <= kMaxCodeLength; ++l) start[l + 1] = (start[l] + count[l]) << 1;
  for (int i = 0; i < n; ++i)
    codes[i] = lengths[i] ? static_cast<uint16_t>(start[lengths[i]]++) : 0;
}

bool HuffmanDecoder::build(const uint8_t* lengths, int n) {
  single_ = -1;
  std::fill(std::begin(count_), std::end(count_), 0);
  for (int i = 0; i < n; ++i) {
    if (lengths[i] > kMaxCodeLength) return false;
    count_[lengths[i]]++;
  }
  count_[0] = 0;
  uint32_t code = 0;
  uint32_t index = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) {
    first_[l] = static_cast<uint16_t>(code);
    offset_[l] = static_cast<uint16_t>(index);
    code += count_[l];
    index += count_[l];
    if (code > (1u << l)) return false;  // over-full: no prefix code has these lengths
    code <<= 1;
  }
  sorted_.assign(index, 0);
  uint16_t fill[kMaxCodeLength + 2];
  std::copy(std::begin(offset_), std::end(offset_), fill);
  table_.assign(size_t{1} << kTableBits, 0);
  std::vector<uint16_t> codes(n);
  buildCodes(lengths, n, codes.data());
  for (int s = 0; s < n; ++s) {
    int l = lengths[s];
    if (l == 0) continue;
    sorted_[fill[l]++] = static_cast<uint16_t>(s);
    if (l <= kTableBits) {
      uint32_t lo = uint32_t{codes[s]} << (kTableBits - l);
      uint32_t hi = lo + (1u << (kTableBits - l));
      for (uint32_t i = lo; i < hi; ++i) table_[i] = (static_cast<uint32_t>(s) << 5) | l;
    }
  }
  return true;
}

void HuffmanDecoder::buildSingle(int symbol) { single_ = symbol; }

int HuffmanDecoder::decodeLong(util::HighFirstBitReader& in) const {
  uint32_t bits = in.peek(kMaxCodeLength);
  for (int l = kTableBits + 1; l <= kMaxCodeLength; ++l) {
    uint32_t code = bits >> (kMaxCodeLength - l);
    if (code - first_[l] < count_[l]) {
      in.skip(l);
      return sorted_[offset_[l] + code - first_[l]];
    }
  }
  return -1;
}

}  // namespace lzh
