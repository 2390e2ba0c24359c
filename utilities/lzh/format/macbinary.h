// MacLHA (system 'm') may store a file wrapped in MacBinary: a 128-byte header, the data fork,
// the resource fork, padded to 128 bytes. Only the data fork (or the resource fork when it is
// all there is) is wanted on other systems. The wrapper has no magic number, so it is taken as
// one only when every field agrees with the member: the name, the zero fields, the lengths.
#pragma once

#include <cstdint>
#include <string>

#include "utilities/common/byte_stream.h"
#include "utilities/lzh/format/header.h"

namespace lzh {

class MacBinaryFilter : public util::ByteSink {
 public:
  MacBinaryFilter(util::ByteSink& next, const Header& member);
  bool write(const uint8_t* data, size_t n) override;
  // Passes on what is still held back (a member too short to decide on); false on refusal.
  bool finish();

 private:
  bool decide();

  util::ByteSink& next_;
  std::string name_;  // the member's own name, the last part of its path
  uint64_t original_size_;
  uint8_t head_[128];
  size_t held_ = 0;  // bytes of head_ filled
  bool decided_ = false;
  uint64_t pass_ = UINT64_MAX;  // bytes still to pass on once decided
};

// True when `head` is a MacBinary header that MacLHA wrote for a member of this name and size.
bool isMacBinaryHeader(const uint8_t* head, const std::string& name, uint64_t original_size);

}  // namespace lzh
