// The first megabyte of the DOS machine, as real mode addresses it: segment * 16 + offset, with
// the A20 line off, so that an address past 1 MiB wraps to the bottom as on an 8086 (old programs
// rely on it; nothing above the megabyte exists for the program).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

inline constexpr uint32_t kMemorySize = 0x100000;
inline constexpr uint32_t kAddressMask = kMemorySize - 1;

// A real mode address: segment and offset.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t linear() const { return ((uint32_t{segment} << 4) + offset) & kAddressMask; }
  bool operator==(const FarPointer&) const = default;
};

inline uint32_t linear(uint16_t segment, uint16_t offset) {
  return FarPointer{segment, offset}.linear();
}

class Memory {
 public:
  Memory() : bytes_(kMemorySize + 4, 0) {}

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

  uint8_t byte(uint32_t address) const { return bytes_[address & kAddressMask]; }
  void setByte(uint32_t address, uint8_t value) { bytes_[address & kAddressMask] = value; }
  uint16_t word(uint32_t address) const {
    return static_cast<uint16_t>(byte(address) | (byte(address + 1) << 8));
  }
  void setWord(uint32_t address, uint16_t value) {
    setByte(address, static_cast<uint8_t>(value));
    setByte(address + 1, static_cast<uint8_t>(value >> 8));
  }
  uint32_t dword(uint32_t address) const {
    return word(address) | (uint32_t{word(address + 2)} << 16);
  }
  void setDword(uint32_t address, uint32_t value) {
    setWord(address, static_cast<uint16_t>(value));
    setWord(address + 2, static_cast<uint16_t>(value >> 16));
  }
  FarPointer farPointer(uint32_t address) const { return {word(address + 2), word(address)}; }
  void setFarPointer(uint32_t address, FarPointer p) {
    setWord(address, p.offset);
    setWord(address + 2, p.segment);
  }

  // Bytes at a segment and offset; the offset wraps within the segment as the processor's would.
  std::string read(uint16_t segment, uint16_t offset, size_t length) const;
  void write(uint16_t segment, uint16_t offset, std::string_view bytes);
  void fill(uint16_t segment, uint16_t offset, size_t length, uint8_t value);
  // A NUL-terminated text (at most `limit` bytes, the NUL left out), and the "$"-terminated one
  // of DOS's print function.
  std::string cString(uint16_t segment, uint16_t offset, size_t limit = 128) const;
  std::string dollarString(uint16_t segment, uint16_t offset, size_t limit = 65535) const;
  // Writes `text` and a NUL.
  void writeCString(uint16_t segment, uint16_t offset, std::string_view text);

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace machine
