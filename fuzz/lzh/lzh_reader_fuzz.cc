// libFuzzer target: any bytes as an LZH archive, through the reader interface, in memory and a
// block at a time (fuzz/reader_check.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/reader_check.h"
#include "utilities/lzh/format/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::readBothWays(util::ByteView(data, size), [](const util::ArchiveSource& archive) {
    std::string why;
    return lzh::openReader(archive, why);
  });
  return 0;
}
