#include "crc16.h"

#include <array>

namespace arc {
namespace {

// Eight tables for slicing-by-8: table[k][b] is the CRC of byte b followed by k zero bytes, so
// eight bytes are folded in at once.
constexpr std::array<std::array<uint16_t, 256>, 8> makeTables() {
  std::array<std::array<uint16_t, 256>, 8> tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    tables[0][i] = static_cast<uint16_t>(crc);
  }
  for (int k = 1; k < 8; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      const uint16_t previous = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
    }
  }
  return tables;
}

constexpr auto kTables = makeTables();

}  // namespace

uint16_t crc16Update(uint16_t crc, const uint8_t* data, size_t size) {
  while (size >= 8) {
    crc = static_cast<uint16_t>(
        kTables[7][(data[0] ^ crc) & 0xFF] ^ kTables[6][(data[1] ^ (crc >> 8)) & 0xFF] ^
        kTables[5][data[2]] ^ kTables[4][data[3]] ^ kTables[3][data[4]] ^ kTables[2][data[5]] ^
        kTables[1][data[6]] ^ kTables[0][data[7]]);
    data += 8;
    size -= 8;
  }
  for (size_t i = 0; i < size; ++i) {
    crc = static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xFF]);
  }
  return crc;
}

}  // namespace arc
