// CRC-16/ARC, the check LZH (and ARC) archives keep for every member and for level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzh {

// Continues `crc` over `size` bytes (start with 0; no final XOR).
uint16_t crc16(uint16_t crc, const void* data, size_t size);

}  // namespace lzh
