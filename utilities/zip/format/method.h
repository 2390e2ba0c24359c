// The compression methods of ZIP behind one interface: a table from the method number to its
// decoder. libzip reads Stored, Deflate and BZip2 itself, checking the CRC; our decoders of
// them serve the entries it cannot check (AES entries without a CRC).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/common/bit_reader.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"

namespace zipkit::format {

// What a decoder needs to know of its entry besides the data.
struct EntryShape {
  uint16_t method = 0;
  uint16_t flags = 0;  // general purpose bits: Implode's window and tree count are here
  uint64_t size = 0;   // uncompressed, from the directory
};

// Decodes one entry's data into `out`; "" on success, otherwise why the data is damaged.
// Decoders stop as soon as `out` is done; the caller checks the length and the CRC.
using DecodeFn = std::string (*)(util::ByteReader& in, util::BoundedOutput& out,
                                 const EntryShape& entry);

struct Method {
  uint16_t id;
  std::string_view name;  // the listing's word ("Shrunk"); Deflate adds its level letter
  std::string_view verb;  // the progress word ("Unshrinking"), 11 columns at most
  DecodeFn decode;
  bool libzip_reads;  // libzip decodes it too (and faster): it does, where it can
};

// The method with this number, or null when neither libzip nor we can read it.
const Method* findMethod(uint16_t id);

// A name for any number: the table's, the old names of methods we cannot read, or "Unknown".
std::string methodName(uint16_t id);

// --- The methods, one file each -----------------------------------------------------------------
std::string decodeStored(util::ByteReader& in, util::BoundedOutput& out,
                         const EntryShape& entry);  // 0
std::string decodeDeflate(util::ByteReader& in, util::BoundedOutput& out,
                          const EntryShape& entry);  // 8
std::string decodeBzip2(util::ByteReader& in, util::BoundedOutput& out,
                        const EntryShape& entry);  // 12
std::string decodeShrunk(util::ByteReader& in, util::BoundedOutput& out,
                         const EntryShape& entry);  // 1
std::string decodeReduced(util::ByteReader& in, util::BoundedOutput& out,
                          const EntryShape& entry);  // 2-5
std::string decodeImploded(util::ByteReader& in, util::BoundedOutput& out,
                           const EntryShape& entry);  // 6
std::string decodeDeflate64(util::ByteReader& in, util::BoundedOutput& out,
                            const EntryShape& entry);  // 9 (inflate.cc)
std::string decodeLzma(util::ByteReader& in, util::BoundedOutput& out,
                       const EntryShape& entry);  // 14
std::string decodeZstd(util::ByteReader& in, util::BoundedOutput& out,
                       const EntryShape& entry);  // 93
std::string decodeXz(util::ByteReader& in, util::BoundedOutput& out,
                     const EntryShape& entry);  // 95

}  // namespace zipkit::format
