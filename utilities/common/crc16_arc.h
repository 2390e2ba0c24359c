// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR. ARC keeps it over the
// uncompressed data of every entry, LZH over every member and its level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util {

// Continues `crc` over `size` bytes; start with 0.
uint16_t crc16Arc(uint16_t crc, const void* data, size_t size);

// The same in the form a bounded output takes (util::CrcStep).
inline uint32_t crc16ArcStep(uint32_t crc, const uint8_t* data, size_t size) {
  return crc16Arc(static_cast<uint16_t>(crc), data, size);
}

}  // namespace util
