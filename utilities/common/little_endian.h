// Little-endian fields, the byte order of every archive header (ZIP, ARC, LZH).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace util {

inline uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readLe32(const uint8_t* p) {
  return readLe16(p) | (static_cast<uint32_t>(readLe16(p + 2)) << 16);
}
inline uint64_t readLe64(const uint8_t* p) {
  return readLe32(p) | (static_cast<uint64_t>(readLe32(p + 4)) << 32);
}
// The same at byte `at` of `data` (which must hold the field).
inline uint16_t readLe16(std::string_view data, size_t at) {
  return readLe16(reinterpret_cast<const uint8_t*>(data.data()) + at);
}
inline uint32_t readLe32(std::string_view data, size_t at) {
  return readLe32(reinterpret_cast<const uint8_t*>(data.data()) + at);
}
inline uint64_t readLe64(std::string_view data, size_t at) {
  return readLe64(reinterpret_cast<const uint8_t*>(data.data()) + at);
}

// Appends a field to a byte buffer or a string.
template <class Buffer>
void appendLe16(Buffer& out, uint16_t value) {
  out.push_back(static_cast<typename Buffer::value_type>(value & 0xFF));
  out.push_back(static_cast<typename Buffer::value_type>(value >> 8));
}
template <class Buffer>
void appendLe32(Buffer& out, uint32_t value) {
  appendLe16(out, static_cast<uint16_t>(value & 0xFFFF));
  appendLe16(out, static_cast<uint16_t>(value >> 16));
}
template <class Buffer>
void appendLe64(Buffer& out, uint64_t value) {
  appendLe32(out, static_cast<uint32_t>(value & 0xFFFFFFFFu));
  appendLe32(out, static_cast<uint32_t>(value >> 32));
}

}  // namespace util
