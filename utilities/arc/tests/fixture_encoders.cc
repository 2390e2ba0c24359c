#include "fixture_encoders.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>

#include "utilities/arc/format/method.h"
#include "utilities/arc/format/old_lzw_table.h"
#include "utilities/arc/format/rle90.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/common/little_endian.h"

namespace arc::testing {
namespace {

class BitWriter {
 public:
  explicit BitWriter(util::Bytes& out) : out_(out) {}
  void put(int bit) {
    if (bit) current_ |= static_cast<uint8_t>(1 << count_);
    if (++count_ == 8) flush();
  }
  void flush() {
    if (count_ > 0) out_.push_back(current_);
    current_ = 0;
    count_ = 0;
  }

 private:
  util::Bytes& out_;
  uint8_t current_ = 0;
  int count_ = 0;
};

struct Tree {
  std::vector<std::array<int16_t, 2>> nodes;  // node 0 is the root
  std::map<int, std::vector<int>> codes;      // symbol -> bits from the root
};

// A Huffman tree numbered so that the root is node 0, as the squeezed format wants.
Tree huffman(const std::array<uint64_t, 257>& counts) {
  struct Item {
    uint64_t weight;
    int id;
  };  // id >= 0: symbol; < 0: -(1 + temp node)
  auto heavier = [](const Item& a, const Item& b) { return a.weight > b.weight; };
  std::priority_queue<Item, std::vector<Item>, decltype(heavier)> queue(heavier);
  for (int s = 0; s < 257; ++s)
    if (counts[s] > 0) queue.push({counts[s], s});
  std::vector<std::array<int, 2>> temp;
  if (queue.size() == 1) {  // one symbol: a node with the same leaf on both sides
    const int s = queue.top().id;
    temp.push_back({s, s});
  }
  while (queue.size() > 1) {
    const Item a = queue.top();
    queue.pop();
    const Item b = queue.top();
    queue.pop();
    temp.push_back({a.id, b.id});
    queue.push({a.weight + b.weight, -static_cast<int>(temp.size())});
  }
  // Renumber from the root (the last temp node) downwards.
  Tree tree;
  std::vector<std::pair<int, std::vector<int>>> work = {{static_cast<int>(temp.size()) - 1, {}}};
  std::map<int, int> number = {{static_cast<int>(temp.size()) - 1, 0}};
  tree.nodes.resize(temp.size());
  while (!work.empty()) {
    auto [t, path] = work.back();
    work.pop_back();
    for (int side = 0; side < 2; ++side) {
      const int id = temp[t][side];
      std::vector<int> child_path = path;
      child_path.push_back(side);
      if (id >= 0) {
        tree.nodes[number[t]][side] = static_cast<int16_t>(-(id + 1));
        tree.codes[id] = child_path;
      } else {
        const int child = -id - 1;
        const int n = static_cast<int>(number.size());
        number[child] = n;
        tree.nodes[number[t]][side] = static_cast<int16_t>(n);
        work.push_back({child, child_path});
      }
    }
  }
  return tree;
}

}  // namespace

util::Bytes squeeze(util::ByteView data) {
  const util::Bytes packed = rle90Pack(data);
  std::array<uint64_t, 257> counts{};
  for (uint8_t b : packed) ++counts[b];
  counts[256] = 1;
  const Tree tree = huffman(counts);
  util::Bytes out;
  util::appendLe16(out, static_cast<uint16_t>(tree.nodes.size()));
  for (const auto& node : tree.nodes) {
    util::appendLe16(out, static_cast<uint16_t>(node[0]));
    util::appendLe16(out, static_cast<uint16_t>(node[1]));
  }
  BitWriter bits(out);
  for (uint8_t b : packed)
    for (int bit : tree.codes.at(b)) bits.put(bit);
  for (int bit : tree.codes.at(256)) bits.put(bit);
  bits.flush();
  return out;
}

util::Bytes crunchOld(util::ByteView data, int method) {
  const util::Bytes input = method == 5 ? util::Bytes(data.begin(), data.end()) : rle90Pack(data);
  util::Bytes out;
  if (input.empty()) return out;
  OldLzwTable table(method == 7);
  bool odd = false;
  auto emit = [&](uint16_t code) {
    if (!odd) {
      out.push_back(static_cast<uint8_t>(code >> 4));
      out.push_back(static_cast<uint8_t>((code & 0x0F) << 4));
    } else {
      out.back() |= static_cast<uint8_t>(code >> 8);
      out.push_back(static_cast<uint8_t>(code));
    }
    odd = !odd;
  };
  uint16_t current = table.find(OldLzwTable::kNoPredecessor, input[0]);
  for (size_t i = 1; i < input.size(); ++i) {
    const uint16_t longer = table.find(current, input[i]);
    if (longer != OldLzwTable::kNotFound) {
      current = longer;
      continue;
    }
    emit(current);
    table.add(current, input[i]);
    current = table.find(OldLzwTable::kNoPredecessor, input[i]);
  }
  emit(current);
  return out;
}

util::Bytes encodeFor(int method, util::ByteView data) {
  switch (method) {
    case 1:
      return util::Bytes(data.begin(), data.end());
    case 4:
      return squeeze(data);
    case 5:
    case 6:
    case 7:
      return crunchOld(data, method);
    default:
      return findMethod(method)->encode(data);
  }
}

util::Bytes archiveOf(const std::vector<std::pair<std::string, int>>& entries,
                      util::ByteView data) {
  util::Bytes out;
  for (const auto& [name, method] : entries) {
    const util::Bytes packed = encodeFor(method, data);
    EntryHeader header;
    header.method = method;
    header.name = name;
    header.packed_size = static_cast<uint32_t>(packed.size());
    header.date = (46 << 9) | (12 << 5) | 22;
    header.time = (10 << 11) | (30 << 5);
    header.crc = util::crc16Arc(0, data.data(), data.size());
    header.original_size = static_cast<uint32_t>(data.size());
    appendHeader(out, header);
    if (method == 1) out.resize(out.size() - 4);  // method 1 has no original-size field
    out.insert(out.end(), packed.begin(), packed.end());
  }
  appendEnd(out);
  return out;
}

}  // namespace arc::testing
