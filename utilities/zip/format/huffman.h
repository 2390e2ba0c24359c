// Prefix codes given by their code lengths, assigned in canonical order (shorter codes first,
// equal lengths by symbol), read from an LSB-first bit stream, as Deflate stores them. Implode's
// Shannon-Fano codes are the same codes with every bit inverted.
#pragma once

#include <cstdint>
#include <vector>

#include "utilities/common/bit_reader.h"
#include "utilities/common/bounded_output.h"
#include "utilities/common/byte_reader.h"

namespace zipkit::format {

class PrefixCode {
 public:
  static constexpr int kMaxLength = 16;

  // False when the lengths ask for more codes than there are (the table would be ambiguous).
  // An incomplete set is allowed; its unused codes read as damage.
  bool build(const uint8_t* lengths, int symbols);

  // The next symbol, or -1 when the bits are no code or the data ends.
  int decode(util::LowFirstBitReader& bits, bool inverted = false) const;

 private:
  static constexpr int kFastBits = 10;
  int slowDecode(uint32_t code_bits, int& length) const;

  // Fast entries: symbol << 5 | length, 0 for "longer than kFastBits".
  std::vector<uint32_t> fast_;
  uint16_t count_[kMaxLength + 1] = {};
  std::vector<uint16_t> sorted_;  // symbols in code order
  int max_length_ = 0;
};

}  // namespace zipkit::format
