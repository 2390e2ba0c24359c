// The compression methods of the ARC format behind one interface: a table from the method id
// (the header's "version" byte) to its decoder and, for the methods we write, its encoder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"
#include "utilities/common/byte_stream.h"

namespace arc {

// Decodes one entry's data, read in order from `packed`, into `out`. Returns "" on success,
// otherwise why the data is damaged. Decoders stop as soon as `out` stops; the caller checks the
// length and the CRC.
using DecodeFn = std::string (*)(util::ByteReader& packed, util::BoundedOutput& out);
// Encodes a whole file's data.
using EncodeFn = util::Bytes (*)(util::ByteView data);

struct Method {
  int id;
  std::string_view name;  // the stowage word of listings ("Crunched")
  DecodeFn decode;        // null: a method we know of but cannot read
  EncodeFn encode;        // null: a method we do not write
};

// The method with this id, or null when the id is none that ARC-format programs used.
const Method* findMethod(int id);

// A name for any id: the table's, or "Unknown" with the number.
std::string methodName(int id);

// The methods we write, in the order we prefer them at equal size.
inline constexpr int kWrittenMethods[] = {2, 3, 8, 9};

// --- The methods, one file each ----------------------------------------------------------------
std::string decodeStored(util::ByteReader& packed, util::BoundedOutput& out);  // 1, 2 (stored.cc)
util::Bytes encodeStored(util::ByteView data);
std::string decodePacked(util::ByteReader& packed, util::BoundedOutput& out);  // 3 (packed.cc)
util::Bytes encodePacked(util::ByteView data);
std::string decodeSqueezed(util::ByteReader& packed, util::BoundedOutput& out);  // 4 (squeezed.cc)
std::string decodeCrunched5(util::ByteReader& packed,
                            util::BoundedOutput& out);  // 5, 6, 7 (crunched_old.cc)
std::string decodeCrunched6(util::ByteReader& packed, util::BoundedOutput& out);
std::string decodeCrunched7(util::ByteReader& packed, util::BoundedOutput& out);
std::string decodeCrunched(util::ByteReader& packed, util::BoundedOutput& out);  // 8 (crunched.cc)
util::Bytes encodeCrunched(util::ByteView data);
// The LZW step of crunching alone, for data already packed. Both bounded forms give up (nullopt)
// as soon as their output would pass `limit` bytes: it could not win then.
std::optional<util::Bytes> crunchPacked(util::ByteView rle90_data, size_t limit);
std::string decodeSquashed(util::ByteReader& packed, util::BoundedOutput& out);  // 9 (squashed.cc)
util::Bytes encodeSquashed(util::ByteView data);
std::optional<util::Bytes> squash(util::ByteView data, size_t limit);
// The streaming forms, for files of any size (the crunched one is fed RLE90 output and writes
// its width byte first).
class LzwEncoder;
std::unique_ptr<LzwEncoder> makeCruncher(uint64_t limit, util::ByteSink& out);
std::unique_ptr<LzwEncoder> makeSquasher(uint64_t limit, util::ByteSink& out);

}  // namespace arc
