// What every fuzz target does with an archive: it is opened through the reader interface twice,
// once in memory (read in place) and once through a source that only reads a block at a time, as
// the programs read files; both must list the same members, and every member is unpacked. Nothing
// may crash, hang or read out of bounds.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "utilities/common/archive_reader.h"
#include "utilities/common/archive_source.h"

namespace fuzzing {

// The bytes as a file is read: no direct access, every read a copy.
class BlockSource : public util::ArchiveSource {
 public:
  explicit BlockSource(util::ByteView data) : data_(data) {}
  uint64_t size() const override { return data_.size(); }
  size_t read(uint64_t pos, uint8_t* out, size_t n) const override {
    if (pos >= data_.size()) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(n, data_.size() - pos));
    std::memcpy(out, data_.data() + pos, count);
    return count;
  }

 private:
  util::ByteView data_;
};

// Keeps nothing, and refuses more than a fuzz input should ever take to make.
class CappedSink : public util::ByteSink {
 public:
  bool write(const uint8_t*, size_t n) override { return (total_ += n) <= (uint64_t{1} << 26); }

 private:
  uint64_t total_ = 0;
};

inline void unpackEveryMember(const util::ArchiveReader& reader) {
  for (const util::Member& member : reader.members()) {
    CappedSink sink;
    reader.unpack(member, sink);
  }
}

// Opens the bytes both ways with `open` (ArchiveSource -> unique_ptr<ArchiveReader>).
template <class Open>
void readBothWays(util::ByteView bytes, Open open) {
  const util::MemoryArchive in_memory(bytes);
  const BlockSource by_blocks(bytes);
  const std::unique_ptr<util::ArchiveReader> direct = open(in_memory);
  const std::unique_ptr<util::ArchiveReader> blocks = open(by_blocks);
  if (!direct != !blocks) std::abort();  // one way saw an archive, the other did not
  if (!direct) return;
  const auto& a = direct->members();
  const auto& b = blocks->members();
  if (a.size() != b.size() || direct->damage() != blocks->damage()) std::abort();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].size != b[i].size || a[i].packed_size != b[i].packed_size)
      std::abort();
  }
  unpackEveryMember(*direct);
  unpackEveryMember(*blocks);
}

}  // namespace fuzzing
