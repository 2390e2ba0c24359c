// libFuzzer target: any bytes as an LZH archive. Every header is scanned and every member
// decoded into a sink that keeps nothing; nothing may crash, hang or read out of bounds. The
// same bytes as a file are scanned a header at a time, and must give the same members.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utilities/common/byte_reader.h"
#include "utilities/lzh/format/archive.h"

namespace {

// Counts what it is given, and refuses more than a fuzz input should ever take to make.
class BoundedSink : public util::ByteSink {
 public:
  bool write(const uint8_t*, size_t n) override {
    total_ += n;
    return total_ <= (uint64_t{1} << 26);
  }

 private:
  uint64_t total_ = 0;
};

}  // namespace

// The scan of the bytes from a file (as LHARC reads archives) must agree with the scan in memory.
void compareWithFileScan(const uint8_t* data, size_t size, const lzh::ArchiveScan& scan) {
  int fd = memfd_create("lzh", 0);
  if (fd < 0) return;
  if (size == 0 || write(fd, data, size) == static_cast<ssize_t>(size)) {
    lzh::ArchiveScan from_file = lzh::scanArchiveFile(fd, 0, size);
    bool same = from_file.found == scan.found && from_file.start == scan.start &&
                from_file.members.size() == scan.members.size();
    for (size_t i = 0; same && i < scan.members.size(); ++i)
      same = from_file.members[i].data_offset == scan.members[i].data_offset &&
             from_file.members[i].packed_size == scan.members[i].packed_size &&
             from_file.members[i].path == scan.members[i].path;
    if (!same) std::abort();
  }
  close(fd);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lzh::ArchiveScan scan = lzh::scanArchive(data, size);
  compareWithFileScan(data, size, scan);
  for (const lzh::Header& m : scan.members) {
    if (m.data_offset > size || m.packed_size > size - m.data_offset) continue;
    util::ByteReader in(util::ByteView(data + m.data_offset, static_cast<size_t>(m.packed_size)));
    BoundedSink sink;
    std::string error;
    lzh::unpackMember(m, in, sink, error);
  }
  return 0;
}
