// Feeds arbitrary bytes to the ARC reader: as a whole archive through the reader interface, in
// memory and a block at a time (fuzz/reader_check.h), as an archive joined after a program, and
// straight into each method's decoder. The same bytes are then packed with every method we write
// and must decode to themselves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/reader_check.h"
#include "utilities/arc/format/archive.h"
#include "utilities/arc/format/method.h"
#include "utilities/arc/format/reader.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/crc16_arc.h"

namespace {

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
  fuzzing::readBothWays(bytes, [](const util::ArchiveSource& archive) {
    std::string why;
    return arc::openReader(archive, 0, why);
  });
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
