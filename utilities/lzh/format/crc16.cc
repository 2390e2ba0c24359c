#include "crc16.h"

#include <array>

namespace lzh {
namespace {

// Reflected polynomial 0xA001; four tables so the main loop takes four bytes a step.
struct Tables {
  std::array<std::array<uint16_t, 256>, 4> t{};
  Tables() {
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
      t[0][i] = c;
    }
    for (unsigned i = 0; i < 256; ++i)
      for (int k = 1; k < 4; ++k)
        t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

}  // namespace

uint16_t crc16(uint16_t crc, const void* data, size_t size) {
  const auto& t = tables().t;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size >= 4) {
    uint32_t v = crc ^ (p[0] | (p[1] << 8));
    crc = static_cast<uint16_t>(t[3][v & 0xFF] ^ t[2][(v >> 8) & 0xFF] ^ t[1][p[2]] ^ t[0][p[3]]);
    p += 4;
    size -= 4;
  }
  while (size--) crc = static_cast<uint16_t>((crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF]);
  return crc;
}

}  // namespace lzh
