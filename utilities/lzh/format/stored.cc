// -lh0-, LArc's -lz4- and PMarc's -pm0-: the data as it is.
#include <algorithm>

#include "utilities/lzh/format/method.h"

namespace lzh {
namespace {

class StoredDecoder : public Decoder {
 public:
  bool decode(util::ByteReader& in, util::ByteSink& out, uint64_t out_size,
              std::string& error) override {
    while (out_size > 0) {
      size_t got = 0;
      const uint8_t* piece = in.peekChunk(got);
      if (got == 0) {
        error = "truncated data";
        return false;
      }
      got = static_cast<size_t>(std::min<uint64_t>(got, out_size));
      if (!out.write(piece, got)) {
        error = "output refused";
        return false;
      }
      in.consume(got);
      out_size -= got;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Decoder> makeStoredDecoder() { return std::make_unique<StoredDecoder>(); }

}  // namespace lzh
