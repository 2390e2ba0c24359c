// The few I/O ports a text program touches, emulated; every other port reads as nothing there
// (all ones) and takes writes without effect. No port of the host is ever reached.
//   20h/21h   the interrupt controller (end of interrupt, the mask)
//   40h-43h   the timer: counters that run at 1.19 MHz by the host's clock, latches, reloads
//   60h/64h   the keyboard controller: the last scan code, for programs that read it in INT 9
//   61h       the speaker gate and the refresh bit that toggles
//   3B4h/3D4h/3D5h  the CRT controller's cursor shape and position
//   3BAh/3DAh the display status: retrace toggling, so that retrace-waiting loops end
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "machine/memory.h"

namespace machine {

class Ports {
 public:
  explicit Ports(Memory& memory);

  uint32_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  // The keyboard controller's data port, set before INT 9 runs.
  void setKeyboardData(uint8_t scan_code) {
    keyboard_data_ = scan_code;
    keyboard_full_ = true;
  }
  uint8_t keyboardData() const { return keyboard_data_; }
  // The cursor moved or changed shape through the CRT controller.
  bool takeCursorChange() {
    bool c = cursor_changed_;
    cursor_changed_ = false;
    return c;
  }
  // The speaker's tone in hertz while the gate and data bits of port 61h are on, else 0.
  int speakerHz() const;

 private:
  struct Counter {
    uint16_t reload = 0;  // 0 counts as 65536
    uint16_t latched = 0;
    bool is_latched = false;
    bool high_next = false;  // the read/write flip-flop: low byte first
    bool writing_high = false;
    uint8_t low_written = 0;
    uint8_t access = 3;  // 1 low only, 2 high only, 3 low then high
  };
  uint16_t count(int channel) const;

  Memory& memory_;
  std::chrono::steady_clock::time_point start_;
  std::array<Counter, 3> counters_{};
  uint8_t pic_mask_ = 0;
  uint8_t port61_ = 0;
  uint8_t keyboard_data_ = 0;
  bool keyboard_full_ = false;
  uint8_t crtc_index_ = 0;
  unsigned status_reads_ = 0;
  unsigned refresh_reads_ = 0;
  bool cursor_changed_ = false;
};

}  // namespace machine
