#include "utilities/arc/format/header.h"

#include <algorithm>

#include "utilities/common/little_endian.h"

namespace arc {

HeaderStatus parseHeader(util::ByteView data, size_t pos, EntryHeader& header, size_t& size) {
  if (pos >= data.size()) return HeaderStatus::kTruncated;
  if (data[pos] != kMarker) return HeaderStatus::kBadMarker;
  if (pos + 1 >= data.size()) return HeaderStatus::kTruncated;
  const int method = data[pos + 1];
  if (method == 0) return HeaderStatus::kEnd;
  size = method == 1 ? kOldHeaderSize : kHeaderSize;
  if (data.size() - pos < size) return HeaderStatus::kTruncated;
  const uint8_t* p = data.data() + pos;
  header.method = method;
  // The name ends at the first NUL, or after 12 characters in a field without one.
  const uint8_t* name = p + 2;
  const size_t length = std::find(name, name + kNameField - 1, 0) - name;
  header.name.assign(reinterpret_cast<const char*>(name), length);
  header.packed_size = util::readLe32(p + 15);
  header.date = util::readLe16(p + 19);
  header.time = util::readLe16(p + 21);
  header.crc = util::readLe16(p + 23);
  header.original_size = method == 1 ? header.packed_size : util::readLe32(p + 25);
  return HeaderStatus::kEntry;
}

void appendHeader(util::Bytes& out, const EntryHeader& header) {
  out.push_back(kMarker);
  out.push_back(static_cast<uint8_t>(header.method));
  uint8_t name[kNameField] = {};
  std::copy_n(header.name.begin(), std::min(header.name.size(), kNameField - 1), name);
  out.insert(out.end(), name, name + kNameField);
  util::appendLe32(out, header.packed_size);
  util::appendLe16(out, header.date);
  util::appendLe16(out, header.time);
  util::appendLe16(out, header.crc);
  util::appendLe32(out, header.original_size);
}

void appendEnd(util::Bytes& out) {
  out.push_back(kMarker);
  out.push_back(0);
}

}  // namespace arc
