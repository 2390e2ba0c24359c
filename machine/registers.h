// The processor's registers as the services see them: a plain copy taken when an interrupt
// reaches us and written back when it returns, so that no service depends on the emulator.
#pragma once

#include <cstdint>

namespace machine {

inline constexpr uint32_t kCarryFlag = 0x0001;
inline constexpr uint32_t kZeroFlag = 0x0040;
inline constexpr uint32_t kInterruptFlag = 0x0200;

struct Registers {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0, esp = 0;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0, fs = 0, gs = 0;
  uint16_t ip = 0;
  uint32_t flags = 0x0202;

  uint16_t ax() const { return static_cast<uint16_t>(eax); }
  uint16_t bx() const { return static_cast<uint16_t>(ebx); }
  uint16_t cx() const { return static_cast<uint16_t>(ecx); }
  uint16_t dx() const { return static_cast<uint16_t>(edx); }
  uint16_t si() const { return static_cast<uint16_t>(esi); }
  uint16_t di() const { return static_cast<uint16_t>(edi); }
  uint16_t bp() const { return static_cast<uint16_t>(ebp); }
  uint16_t sp() const { return static_cast<uint16_t>(esp); }
  uint8_t al() const { return static_cast<uint8_t>(eax); }
  uint8_t ah() const { return static_cast<uint8_t>(eax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(ebx); }
  uint8_t bh() const { return static_cast<uint8_t>(ebx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(ecx); }
  uint8_t ch() const { return static_cast<uint8_t>(ecx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(edx); }
  uint8_t dh() const { return static_cast<uint8_t>(edx >> 8); }

  static void setLow16(uint32_t& r, uint16_t v) { r = (r & 0xffff0000u) | v; }
  static void setLow8(uint32_t& r, uint8_t v) { r = (r & 0xffffff00u) | v; }
  static void setHigh8(uint32_t& r, uint8_t v) { r = (r & 0xffff00ffu) | (uint32_t{v} << 8); }
  void setAx(uint16_t v) { setLow16(eax, v); }
  void setBx(uint16_t v) { setLow16(ebx, v); }
  void setCx(uint16_t v) { setLow16(ecx, v); }
  void setDx(uint16_t v) { setLow16(edx, v); }
  void setSi(uint16_t v) { setLow16(esi, v); }
  void setDi(uint16_t v) { setLow16(edi, v); }
  void setBp(uint16_t v) { setLow16(ebp, v); }
  void setSp(uint16_t v) { setLow16(esp, v); }
  void setAl(uint8_t v) { setLow8(eax, v); }
  void setAh(uint8_t v) { setHigh8(eax, v); }
  void setBl(uint8_t v) { setLow8(ebx, v); }
  void setBh(uint8_t v) { setHigh8(ebx, v); }
  void setCl(uint8_t v) { setLow8(ecx, v); }
  void setCh(uint8_t v) { setHigh8(ecx, v); }
  void setDl(uint8_t v) { setLow8(edx, v); }
  void setDh(uint8_t v) { setHigh8(edx, v); }

  bool carry() const { return (flags & kCarryFlag) != 0; }
  void setFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
  void setCarry(bool on) { setFlag(kCarryFlag, on); }
  void setZero(bool on) { setFlag(kZeroFlag, on); }
};

}  // namespace machine
