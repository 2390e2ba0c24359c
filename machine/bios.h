// The BIOS of the machine: video (teletype output and the state of the text screen), the
// equipment and memory words, the keyboard, the clock, and answers of "nothing there" for the
// disks, ports and printer a text program may ask about.
#pragma once

#include <cstdint>
#include <deque>

#include "machine/kernel.h"
#include "machine/registers.h"

namespace machine {

class Bios {
 public:
  explicit Bios(Kernel& kernel) : kernel_(kernel) {}

  // True when the vector is one of the BIOS's; the call is then served.
  bool interrupt(uint8_t vector, Registers& regs);

 private:
  void keyboard(Registers& regs);
  void clock(Registers& regs);
  void system(Registers& regs);
  // The next key as BIOS keyboard words (scan code << 8 | character); false when none is
  // waiting and `wait` is false.
  bool nextKey(uint16_t& key, bool wait, bool remove);

  Kernel& kernel_;
  std::deque<uint16_t> keys_;  // read ahead, or pushed by 05h
};

}  // namespace machine
