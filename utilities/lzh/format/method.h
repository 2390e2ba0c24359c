// The compression methods of LZH archives, one implementation each behind one interface.
//
// Method ids are kept here without their dashes ("lh5" for -lh5-): the self-extracting stub links
// this library, and a stub that holds the literal text of a method id confuses the readers that
// find an archive by scanning for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "utilities/common/byte_reader.h"
#include "utilities/common/byte_stream.h"

namespace lzh {

// Decodes one member's data from `in` (its packed bytes) into `out`: exactly `out_size` bytes,
// the original size from the header, or a failure. Memory stays within the method's window.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // False with `error` filled in ("truncated data", "bad table", ...); "output refused" when
  // the sink would take no more.
  virtual bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
                      std::string& error) = 0;
};

// What the library knows about a method id.
struct MethodInfo {
  const char* id;       // without dashes: "lh5"
  const char* name;     // for listings
  bool is_directory;    // -lhd-: a folder entry, no data
  int dictionary_bits;  // the window of the LZ77 methods (0 for stored / folders)
};

// The method of a five-byte id such as "-lh5-", or nullptr when it is not one we read.
const MethodInfo* findMethod(std::string_view five_byte_id);

// A decoder for a method that findMethod() knows and that carries data.
std::unique_ptr<Decoder> makeDecoder(const MethodInfo& method);

// True for the methods the self-extracting stub reads (a smaller set, for its size).
bool stubReads(std::string_view five_byte_id);

// The five-byte id of a method ("-lh5-"), built at run time (see above).
std::string methodId(std::string_view core);

// Decoders, one per method family.
std::unique_ptr<Decoder> makeStoredDecoder();
std::unique_ptr<Decoder> makeLh1Decoder();
std::unique_ptr<Decoder> makeStaticHuffmanDecoder(int dictionary_bits);
std::unique_ptr<Decoder> makeLz5Decoder();
std::unique_ptr<Decoder> makeLzsDecoder();
std::unique_ptr<Decoder> makePm1Decoder();
std::unique_ptr<Decoder> makePm2Decoder();

// Shared ending of the decoders: the window passed on, or why not.
bool finishOutput(class OutputWindow& window, std::string& error);

}  // namespace lzh
