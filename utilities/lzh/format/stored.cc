// -lh0- (and LArc's -lz4-): the data as it is.
#include <cstring>

#include "method.h"

namespace lzh {
namespace {

class StoredDecoder : public Decoder {
 public:
  bool decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              std::string& error) override {
    if (in_size < out_size) {
      error = "truncated data";
      return false;
    }
    if (out_size) std::memcpy(out, in, out_size);
    return true;
  }
};

}  // namespace

std::unique_ptr<Decoder> makeStoredDecoder() { return std::make_unique<StoredDecoder>(); }

}  // namespace lzh
