// Where LHARC puts the members it packs: appended to the archive being written, with each
// header put right in place once its member's data is known.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utilities/common/byte_stream.h"

namespace lzh {

class MemberOutput : public util::ByteSink {
 public:
  virtual uint64_t position() const = 0;
  // Overwrites bytes already written at `offset`.
  virtual bool rewrite(uint64_t offset, const uint8_t* data, size_t n) = 0;
  // Drops everything from `offset` on; writing continues there.
  virtual bool truncate(uint64_t offset) = 0;
};

}  // namespace lzh
