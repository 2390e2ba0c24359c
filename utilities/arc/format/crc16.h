// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR. ARC keeps it over the
// uncompressed data of every entry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arc {

// Continues `crc` over `size` bytes; start with 0.
uint16_t crc16Update(uint16_t crc, const uint8_t* data, size_t size);

}  // namespace arc
