// Feeds arbitrary bytes to the ZIP reader through the reader interface, in memory and a block at a
// time (fuzz/reader_check.h), to the central directory reader, and to each method's decoder (the
// first byte picks the method and its flag bits, the next four the promised size).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/reader_check.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/zip/format/method.h"
#include "utilities/zip/format/reader.h"
#include "utilities/zip/format/records.h"

namespace {

constexpr uint16_t kMethods[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 14, 93, 95};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::readBothWays(util::ByteView(data, size), [](const util::ArchiveSource& archive) {
    std::string why;
    return zipkit::openReader(archive, why);
  });
  zipkit::Directory directory;
  std::string error;
  zipkit::parseDirectory(std::string_view(reinterpret_cast<const char*>(data), size),
                         size + data[0], directory, error);
  if (size < 5) return 0;
  zipkit::format::EntryShape shape;
  shape.method = kMethods[data[0] % (sizeof kMethods / sizeof kMethods[0])];
  shape.flags = static_cast<uint16_t>((data[0] >> 4) & 0x6);  // Implode's window and trees
  // Up to 1 MB promised, so that a bomb of a few bytes still ends quickly.
  shape.size = (data[1] | data[2] << 8 | (data[3] & 0x0f) << 16);
  const zipkit::format::Method* method = zipkit::format::findMethod(shape.method);
  if (!method) return 0;
  util::ByteReader input(util::ByteView(data + 4, size - 4));
  util::BoundedOutput output(shape.size, util::crc16ArcStep, nullptr);  // the CRC is not checked
  method->decode(input, output, shape);
  output.finish();
  return 0;
}
