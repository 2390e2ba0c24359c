#include "machine/memory.h"

namespace machine {

std::string Memory::read(uint16_t segment, uint16_t offset, size_t length) const {
  std::string out(length, '\0');
  for (size_t i = 0; i < length; ++i)
    out[i] = static_cast<char>(byte(linear(segment, static_cast<uint16_t>(offset + i))));
  return out;
}

void Memory::write(uint16_t segment, uint16_t offset, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    setByte(linear(segment, static_cast<uint16_t>(offset + i)), static_cast<uint8_t>(bytes[i]));
}

void Memory::fill(uint16_t segment, uint16_t offset, size_t length, uint8_t value) {
  for (size_t i = 0; i < length; ++i)
    setByte(linear(segment, static_cast<uint16_t>(offset + i)), value);
}

std::string Memory::cString(uint16_t segment, uint16_t offset, size_t limit) const {
  std::string out;
  for (size_t i = 0; i < limit; ++i) {
    uint8_t b = byte(linear(segment, static_cast<uint16_t>(offset + i)));
    if (b == 0) break;
    out += static_cast<char>(b);
  }
  return out;
}

std::string Memory::dollarString(uint16_t segment, uint16_t offset, size_t limit) const {
  std::string out;
  for (size_t i = 0; i < limit; ++i) {
    uint8_t b = byte(linear(segment, static_cast<uint16_t>(offset + i)));
    if (b == '$') break;
    out += static_cast<char>(b);
  }
  return out;
}

void Memory::writeCString(uint16_t segment, uint16_t offset, std::string_view text) {
  write(segment, offset, text);
  setByte(linear(segment, static_cast<uint16_t>(offset + text.size())), 0);
}

}  // namespace machine
