#include "utilities/lzh/format/macbinary.h"

#include <algorithm>

namespace lzh {
namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool allZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

constexpr uint32_t kMacEpochToUnix = 2082844800;  // seconds from 1904 to 1970

}  // namespace

bool isMacBinaryHeader(const uint8_t* h, const std::string& name, uint64_t original_size) {
  if (h[0x00] != 0 || h[0x4A] != 0 || h[0x52] != 0 || !allZero(h + 0x63, 128 - 0x63)) return false;
  size_t name_len = h[0x01];
  if (name_len > 63 || name_len != name.size() || !std::equal(name.begin(), name.end(), h + 2) ||
      !allZero(h + 2 + name_len, 63 - name_len))
    return false;
  uint64_t wrapped = uint64_t{be32(h + 0x53)} + be32(h + 0x57) + 128;
  if (original_size != ((wrapped + 127) & ~uint64_t{127})) return false;
  return be32(h + 0x5F) >= kMacEpochToUnix;  // a modification time after 1970
}

MacBinaryFilter::MacBinaryFilter(util::ByteSink& next, const Header& member)
    : next_(next), original_size_(member.original_size) {
  size_t cut = member.path.find_last_of('\\');
  name_ = cut == std::string::npos ? member.path : member.path.substr(cut + 1);
  decided_ = original_size_ < sizeof head_;
}

bool MacBinaryFilter::decide() {
  decided_ = true;
  if (!isMacBinaryHeader(head_, name_, original_size_)) return next_.write(head_, held_);
  uint32_t data_fork = be32(head_ + 0x53);
  pass_ = data_fork > 0 ? data_fork : be32(head_ + 0x57);
  return true;
}

bool MacBinaryFilter::write(const uint8_t* data, size_t n) {
  if (!decided_) {
    size_t take = std::min(n, sizeof head_ - held_);
    std::copy(data, data + take, head_ + held_);
    held_ += take, data += take, n -= take;
    if (held_ < sizeof head_) return true;
    if (!decide()) return false;
  }
  size_t give = static_cast<size_t>(std::min<uint64_t>(n, pass_));
  pass_ -= give;
  return give == 0 || next_.write(data, give);
}

bool MacBinaryFilter::finish() {
  if (decided_) return true;
  decided_ = true;
  return next_.write(head_, held_);
}

}  // namespace lzh
