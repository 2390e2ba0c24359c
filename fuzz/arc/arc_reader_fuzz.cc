// Feeds arbitrary bytes to the ARC reader: as a whole archive (the chain, then every entry
// decoded), both in place and through a source read in blocks as PKUNPAK reads files, as an
// archive joined after a program, and straight into each method's decoder. The same bytes are
// then packed with every method we write and must decode to themselves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "utilities/arc/format/archive.h"
#include "utilities/arc/format/method.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/crc16_arc.h"

namespace {

// A source that is not in memory as far as the reader knows: everything goes through read().
class BlockSource : public util::ArchiveSource {
 public:
  explicit BlockSource(util::ByteView data) : data_(data) {}
  uint64_t size() const override { return data_.size(); }
  size_t read(uint64_t pos, uint8_t* out, size_t n) const override {
    if (pos >= data_.size()) return 0;
    const size_t count = std::min<size_t>(n, data_.size() - pos);
    std::memcpy(out, data_.data() + pos, count);
    return count;
  }

 private:
  util::ByteView data_;
};

void roundTrip(util::ByteView data) {
  const arc::Encodings all = arc::encodeAll("X", data, 0, 0);
  for (int method : arc::kWrittenMethods) {
    if (!all.by_method[method]) continue;
    arc::Entry entry;
    entry.header = all.header;
    entry.header.method = method;
    entry.header.packed_size = static_cast<uint32_t>(all.by_method[method]->size());
    util::Bytes decoded;
    util::BytesSink sink(decoded);
    const arc::DecodeResult result = arc::decodeEntry(entry, *all.by_method[method], &sink);
    if (result.status != arc::DecodeStatus::kOk || decoded.size() != data.size() ||
        !std::equal(decoded.begin(), decoded.end(), data.begin())) {
      std::abort();  // an encoder wrote what its own decoder does not give back
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const util::ByteView bytes(data, size);
  const arc::ArchiveIndex index = arc::scanArchive(bytes);
  for (const arc::Entry& entry : index.entries) arc::decodeEntry(entry, bytes, {});
  const BlockSource blocks(bytes);
  const arc::ArchiveIndex by_blocks = arc::scanArchive(blocks);
  for (const arc::Entry& entry : by_blocks.entries) arc::decodeEntry(entry, blocks, {});
  arc::findJoinedArchive(bytes, 0);

  // The first byte picks a method and the rest is its data, with a generous output limit.
  if (size > 0) {
    if (const arc::Method* method = arc::findMethod(data[0] % 10); method && method->decode) {
      util::BoundedOutput sink(1 << 20, util::crc16ArcStep, nullptr);
      util::ByteReader packed(bytes.subspan(1));
      method->decode(packed, sink);
      sink.finish();
    }
  }
  roundTrip(bytes);
  return 0;
}
