#include "method.h"

#include <array>
#include <cstring>

namespace lzh {
namespace {

constexpr std::array<MethodInfo, 8> kMethods = {{
    {"lh0", "stored", false, 0},
    {"lz4", "stored", false, 0},
    {"lh1", "LZ 4K adaptive", false, 12},
    {"lh4", "LZ 4K static", false, 12},
    {"lh5", "LZ 8K static", false, 13},
    {"lh6", "LZ 32K static", false, 15},
    {"lh7", "LZ 64K static", false, 16},
    {"lhd", "folder", true, 0},
}};

}  // namespace

const MethodInfo* findMethod(std::string_view id) {
  if (id.size() != 5 || id[0] != '-' || id[4] != '-') return nullptr;
  for (const MethodInfo& m : kMethods)
    if (m.id != nullptr && std::memcmp(m.id, id.data() + 1, 3) == 0) return &m;
  return nullptr;
}

std::unique_ptr<Decoder> makeDecoder(const MethodInfo& method) {
  if (method.is_directory) return nullptr;
  if (method.dictionary_bits == 0) return makeStoredDecoder();
  if (std::memcmp(method.id, "lh1", 3) == 0) return makeLh1Decoder();
  return makeStaticHuffmanDecoder(method.dictionary_bits);
}

std::string methodId(std::string_view core) {
  std::string id(1, '-');
  id.append(core);
  id.push_back('-');
  return id;
}

}  // namespace lzh
