// Reading and writing whole ARC archives: the chain of entries, the common decoding step
// (length and CRC checked once for every method) and the choice of the method to write.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "utilities/arc/format/header.h"
#include "utilities/arc/format/rle90.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/byte_stream.h"

namespace arc {

struct Entry {
  EntryHeader header;
  size_t offset = 0;       // of the header
  size_t data_offset = 0;  // of the packed data
  size_t end() const { return data_offset + header.packed_size; }
};

enum class ArchiveProblem {
  kNone,
  kNotArc,     // no ARC header where the archive should start
  kTruncated,  // the data ends inside a header or an entry's data
  kBadHeader,  // a byte other than the marker where the next header should be
};

struct ArchiveIndex {
  std::vector<Entry> entries;  // every entry read before a problem, in archive order
  ArchiveProblem problem = ArchiveProblem::kNone;
  size_t problem_offset = 0;
  bool end_marker = false;  // the chain ended with 1A 00 (ending at the file's end is accepted)
};

// What is wrong with a damaged chain, for messages ("" when nothing is).
std::string describeProblem(const ArchiveIndex& index);

// Walks the chain of headers from `start`, reading only the headers. Never reads outside the
// source.
ArchiveIndex scanArchive(const util::ArchiveSource& source, size_t start = 0);
ArchiveIndex scanArchive(util::ByteView data, size_t start = 0);

// Where an archive joined after a program begins: the first offset at or after `from` that holds
// a header with a plausible name from which the chain runs cleanly to the end marker.
std::optional<size_t> findJoinedArchive(const util::ArchiveSource& source, size_t from);
std::optional<size_t> findJoinedArchive(util::ByteView data, size_t from);

enum class DecodeStatus { kOk, kUnknownMethod, kDamaged, kCrcError, kLengthError, kWriteError };

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kOk;
  std::string detail;  // for kDamaged: what the decoder found wrong
  uint64_t length = 0;
  uint16_t crc = 0;
};

// Decodes one entry, handing the data to `out` (null: testing only). The output is cut at the
// original size; the length and CRC are compared with the header's. The entry's data is read
// from the archive a block at a time.
DecodeResult decodeEntry(const Entry& entry, const util::ArchiveSource& archive,
                         util::ByteSink* out);
DecodeResult decodeEntry(const Entry& entry, util::ByteView archive, util::ByteSink* out);

struct EncodedEntry {
  EntryHeader header;
  util::Bytes data;
};

class LzwEncoder;

// Encodes one file, handed over in pieces, with every method we write at once, each into its own
// output, so that a file of any size is encoded in one pass and bounded memory. The LZW methods
// give up once they cannot beat storing; packing stops being written once it cannot either.
class EntryEncoder {
 public:
  // `size`: the file's size as listed (the bound for giving up). An output left null is a method
  // not tried; `only_method` (0: all) makes the one asked for run to the end whatever its size.
  EntryEncoder(uint64_t size, int only_method, util::ByteSink* packed, util::ByteSink* crunched,
               util::ByteSink* squashed);
  ~EntryEncoder();
  EntryEncoder(const EntryEncoder&) = delete;
  EntryEncoder& operator=(const EntryEncoder&) = delete;

  void put(util::ByteView data);
  void finish();

  uint64_t length() const { return length_; }
  uint16_t crc() const { return crc_; }
  // The packed size by `method`: 2 is the data itself; nullopt where not tried or given up.
  std::optional<uint64_t> packedSize(int method) const;
  // The smallest of the methods `allowed` (stored at equal size; stored when none is there).
  int choose(std::span<const int> allowed) const;

 private:
  void packPiece(util::ByteView data);
  uint64_t limit_;
  bool parallel_;
  util::ByteSink* packed_;
  uint64_t packed_size_ = 0;
  bool packed_lost_ = false;
  Rle90Packer rle_;
  util::Bytes rle_block_;
  std::unique_ptr<LzwEncoder> crunch_, squash_;
  uint64_t length_ = 0;
  uint16_t crc_ = 0;
};

// A file encoded with every method we write, so that the writer can choose among them.
struct Encodings {
  EntryHeader header;  // everything but the method and the packed size
  std::array<std::optional<util::Bytes>, 10>
      by_method;  // empty where a method was not tried or lost
  // The smallest of the methods `allowed` (stored at equal size; stored when none is there).
  EncodedEntry pick(std::span<const int> allowed) const;
};

// Encodes a file with each method we write. The LZW methods give up once they cannot beat
// stored or packed. `only_method`: that method alone (0: all).
Encodings encodeAll(const std::string& name, util::ByteView data, uint16_t date, uint16_t time,
                    int only_method = 0);

// The smallest encoding of a file by any method we write.
EncodedEntry encodeEntry(const std::string& name, util::ByteView data, uint16_t date, uint16_t time,
                         int only_method = 0);

// Appends an entry (header and data) to an archive being built.
void appendEntry(util::Bytes& out, const EntryHeader& header, util::ByteView data);

}  // namespace arc
