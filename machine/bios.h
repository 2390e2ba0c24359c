// The BIOS of the machine: video (teletype output and the state of the text screen), the
// equipment and memory words, the keyboard, the clock, and answers of "nothing there" for the
// disks, ports and printer a text program may ask about.
#pragma once

#include <cstdint>
#include <deque>

#include "machine/kernel.h"
#include "machine/ports.h"
#include "machine/registers.h"
#include "screen/keyboard.h"

namespace machine {

class Bios : public KeyboardBuffer {
 public:
  Bios(Kernel& kernel, Ports& ports);

  // The keyboard buffer as DOS's console device reads it.
  bool keyWaiting() override;
  Console::Read takeKey(uint16_t& word) override;
  void flush() override;

  // True when the vector is one of the BIOS's; the call is then served.
  bool interrupt(uint8_t vector, Registers& regs);
  // For a program that hooked INT 09h: the next scan code to hand it (each key's press, then
  // its release: the terminal tells presses only). False when no key waits.
  bool nextScanCode(uint8_t& scan);
  // A mouse report from the terminal.
  void mouseEvent(const screen::MouseEvent& event);

 private:
  void keyboard(Registers& regs);
  void keyboardInterrupt();
  void mouse(Registers& regs);
  // A poll that found nothing: past a few in a row, the machine sleeps a little (until a key
  // comes) rather than spin a core.
  void idlePoll();
  bool hooked(uint8_t vector) const;
  // The BIOS keyboard buffer at 0040:001E, kept true for programs that read it themselves.
  bool pushKey(uint16_t key);
  bool peekKey(uint16_t& key) const;
  void popKey();
  // Reads what the terminal typed into the buffer; with `wait`, until something comes.
  bool fetchKeys(bool wait);
  void clock(Registers& regs);
  void system(Registers& regs);
  // The next key as BIOS keyboard words (scan code << 8 | character); false when none is
  // waiting and `wait` is false.
  bool nextKey(uint16_t& key, bool wait, bool remove);

  Kernel& kernel_;
  Ports& ports_;
  int empty_polls_ = 0;
  // Keys on their way through a program's INT 09h: scan codes, and the BIOS words they make.
  std::deque<uint8_t> scans_;
  std::deque<uint16_t> words_;
  struct Mouse {
    bool reset = false;
    int x = 0, y = 0;  // virtual screen: 8 per character cell
    int buttons = 0;
    int presses[3] = {0, 0, 0}, releases[3] = {0, 0, 0};
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  } mouse_;
};

}  // namespace machine
