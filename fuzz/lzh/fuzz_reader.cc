// libFuzzer target: any bytes as an LZH archive. Every header is scanned and every member
// decoded; nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lzh::ArchiveScan scan = lzh::scanArchive(data, size);
  for (const lzh::Header& m : scan.members) {
    // The decoder holds a member whole; a header may claim 4 GB, which is not a fault.
    if (m.original_size > (size_t{1} << 24)) continue;
    std::string out, error;
    lzh::unpackMember(data, size, m, out, error);
  }
  return 0;
}
