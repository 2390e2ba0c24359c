#include "machine/bios.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "doslib/terminal_keys.h"
#include "machine/bios_data.h"
#include "machine/layout.h"

namespace machine {

namespace {

uint32_t biosData(uint16_t offset) { return linear(kBiosDataSegment, offset); }

uint8_t bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

}  // namespace

bool Bios::interrupt(uint8_t vector, Registers& regs) {
  Memory& m = kernel_.memory;
  switch (vector) {
    case 0x05:  // print screen: no printer
    case 0x1b:
    case 0x1c:
    case 0x08:
      return true;
    case 0x09:
      keyboardInterrupt();
      return true;
    case 0x11:
      regs.setAx(m.word(biosData(bda::kEquipment)));
      return true;
    case 0x12:
      regs.setAx(m.word(biosData(bda::kMemoryKiB)));
      return true;
    case 0x13:  // no disk reaches the program through the BIOS
      regs.setAh(regs.ah() == 0 ? 0 : 1);
      regs.setCarry(regs.ah() != 0);
      return true;
    case 0x14:
      regs.setAh(0x80);  // serial port: time-out
      return true;
    case 0x15:
      system(regs);
      return true;
    case 0x16:
      keyboard(regs);
      return true;
    case 0x17:
      regs.setAh(0x01);  // printer: time-out, no printer
      return true;
    case 0x19:
      kernel_.terminate(regs, 0, 0);
      return true;
    case 0x1a:
      clock(regs);
      return true;
    case 0x33:
      mouse(regs);
      return true;
    case 0x67:  // no expanded memory
      regs.setAh(0x84);
      return true;
    default:
      return false;
  }
}

Bios::Bios(Kernel& kernel, Ports& ports) : kernel_(kernel), ports_(ports) {
  kernel_.console.setMouseHandler([this](const screen::MouseEvent& e) { mouseEvent(e); });
  kernel_.keyboard = this;
}

bool Bios::pushKey(uint16_t key) {
  Memory& m = kernel_.memory;
  uint16_t head = m.word(biosData(bda::kKeyboardHead)), tail = m.word(biosData(bda::kKeyboardTail));
  uint16_t start = m.word(biosData(bda::kBufferStart)), end = m.word(biosData(bda::kBufferEnd));
  uint16_t next = static_cast<uint16_t>(tail + 2 >= end ? start : tail + 2);
  if (next == head) return false;  // full: the PC beeped and dropped it
  m.setWord(biosData(tail), key);
  m.setWord(biosData(bda::kKeyboardTail), next);
  return true;
}

bool Bios::peekKey(uint16_t& key) const {
  const Memory& m = kernel_.memory;
  uint16_t head = m.word(biosData(bda::kKeyboardHead)), tail = m.word(biosData(bda::kKeyboardTail));
  if (head == tail) return false;
  key = m.word(biosData(head));
  return true;
}

void Bios::popKey() {
  Memory& m = kernel_.memory;
  uint16_t head = m.word(biosData(bda::kKeyboardHead));
  uint16_t start = m.word(biosData(bda::kBufferStart)), end = m.word(biosData(bda::kBufferEnd));
  m.setWord(biosData(bda::kKeyboardHead),
            static_cast<uint16_t>(head + 2 >= end ? start : head + 2));
}

namespace {

// The BIOS word of what the console read: character and scan code, or 0 and the scan code.
uint16_t keyWord(Console& console, uint8_t c) {
  if (c != 0) return static_cast<uint16_t>((dos::scanCodeOf(c) << 8) | c);
  uint8_t scan = 0;
  console.readChar(scan);
  return static_cast<uint16_t>(scan << 8);
}

}  // namespace

bool Bios::fetchKeys(bool wait) {
  Console& console = kernel_.console;
  bool any = false;
  while (wait || console.charReady()) {
    uint8_t c = 0;
    Console::Read r = console.readChar(c);
    uint16_t word;
    if (r == Console::Read::kInterrupted) {
      // Ctrl-C (the terminal's Ctrl-Break) as the keyboard gives it.
      Console::interrupted = 0;
      word = 0x2e03;
    } else if (r == Console::Read::kEnd) {
      word = 0x011b;  // the end of a redirected input reads as Esc
    } else {
      word = keyWord(console, c);
    }
    pushKey(word);
    any = true;
    wait = false;
    if (r == Console::Read::kEnd) break;
  }
  return any;
}

bool Bios::keyWaiting() {
  uint16_t key = 0;
  if (peekKey(key)) return true;
  fetchKeys(false);
  return peekKey(key);
}

Console::Read Bios::takeKey(uint16_t& word) {
  if (peekKey(word)) {
    popKey();
    empty_polls_ = 0;
    return Console::Read::kChar;
  }
  uint8_t c = 0;
  Console::Read r = kernel_.console.readChar(c);
  if (r == Console::Read::kChar) word = keyWord(kernel_.console, c);
  return r;
}

void Bios::flush() {
  fetchKeys(false);
  Memory& m = kernel_.memory;
  m.setWord(biosData(bda::kKeyboardHead), m.word(biosData(bda::kKeyboardTail)));
}

bool Bios::nextScanCode(uint8_t& scan) {
  if (scans_.empty()) {
    if (!kernel_.console.charReady()) return false;
    uint8_t c = 0;
    if (kernel_.console.readChar(c) != Console::Read::kChar) return false;
    uint16_t word = keyWord(kernel_.console, c);
    uint8_t code = static_cast<uint8_t>(word >> 8);
    if (code == 0) {
      pushKey(word);  // a key with no scan code of its own goes straight to the buffer
      return false;
    }
    scans_.push_back(code);
    scans_.push_back(static_cast<uint8_t>(code | 0x80));
    words_.push_back(word);
  }
  scan = scans_.front();
  scans_.pop_front();
  return true;
}

void Bios::keyboardInterrupt() {
  // DOS's own INT 09h, reached when a program's handler passes the key on: the key it read
  // from port 60h goes into the buffer.
  uint8_t scan = ports_.keyboardData();
  if (scan & 0x80) return;
  if (!words_.empty() && (words_.front() >> 8) == scan) {
    pushKey(words_.front());
    words_.pop_front();
  }
}

bool Bios::hooked(uint8_t vector) const {
  FarPointer v = kernel_.memory.farPointer(uint32_t{vector} * 4);
  return !(v.segment == kRomSegment && v.offset == stubOffset(vector));
}

void Bios::idlePoll() {
  if (++empty_polls_ < 20) return;
  kernel_.console.waitForInput(10);
  kernel_.cpu.requestStop();  // the slice ends: the machine's clock and keys go on
}

void Bios::keyboard(Registers& regs) {
  Memory& m = kernel_.memory;
  uint16_t key = 0;
  switch (regs.ah()) {
    case 0x00:
    case 0x10:
      if (!peekKey(key) && hooked(0x09)) {
        // The keys come through the program's INT 09h, between instructions: call again.
        regs.ip = static_cast<uint16_t>(regs.ip - 2);
        kernel_.console.waitForInput(10);
        kernel_.cpu.requestStop();  // the slice ends: the machine's clock and keys go on
        return;
      }
      while (!peekKey(key)) fetchKeys(true);
      popKey();
      empty_polls_ = 0;
      regs.setAx(key);
      return;
    case 0x01:
    case 0x11:
      if (!peekKey(key) && !hooked(0x09)) fetchKeys(false);
      if (peekKey(key)) {
        empty_polls_ = 0;
        regs.setAx(key);
        regs.setZero(false);
      } else {
        idlePoll();
        regs.setZero(true);
      }
      return;
    case 0x02:
    case 0x12:
      regs.setAl(m.byte(biosData(bda::kKeyboardFlags)));
      if (regs.ah() == 0x12) regs.setAh(0);
      return;
    case 0x05:
      regs.setAl(pushKey(regs.cx()) ? 0 : 1);
      return;
    default:
      return;
  }
}

void Bios::mouseEvent(const screen::MouseEvent& e) {
  using Kind = screen::MouseEvent::Kind;
  using Button = screen::MouseEvent::Button;
  mouse_.x = std::clamp((e.col - 1) * 8, mouse_.min_x, mouse_.max_x);
  mouse_.y = std::clamp((e.row - 1) * 8, mouse_.min_y, mouse_.max_y);
  int index = e.button == Button::kLeft     ? 0
              : e.button == Button::kRight  ? 1
              : e.button == Button::kMiddle ? 2
                                            : -1;
  if (index < 0) return;
  int bit = 1 << index;
  if (e.kind == Kind::kPress) {
    mouse_.buttons |= bit;
    ++mouse_.presses[index];
  } else if (e.kind == Kind::kRelease) {
    mouse_.buttons &= ~bit;
    ++mouse_.releases[index];
  }
}

void Bios::mouse(Registers& regs) {
  Console& console = kernel_.console;
  switch (regs.ax()) {
    case 0x0000:
    case 0x0021: {
      // A two-button mouse where the terminal reports mouse events (a terminal, not a dumb one).
      const char* term = std::getenv("TERM");
      bool reports = console.inputIsTerminal() && console.outputIsTerminal() && term &&
                     std::string_view(term) != "dumb";
      if (!reports) {
        regs.setAx(0);
        regs.setBx(0);
        return;
      }
      mouse_ = Mouse{};
      mouse_.reset = true;
      console.enableMouse();
      regs.setAx(0xffff);
      regs.setBx(2);
      return;
    }
    case 0x0001:
    case 0x0002:
      return;  // the terminal shows its own pointer
    case 0x0003:
      console.charReady();  // reads what the terminal reported
      regs.setBx(static_cast<uint16_t>(mouse_.buttons));
      regs.setCx(static_cast<uint16_t>(mouse_.x));
      regs.setDx(static_cast<uint16_t>(mouse_.y));
      if (mouse_.buttons == 0) idlePoll();
      return;
    case 0x0004:
      mouse_.x = std::clamp<int>(regs.cx(), mouse_.min_x, mouse_.max_x);
      mouse_.y = std::clamp<int>(regs.dx(), mouse_.min_y, mouse_.max_y);
      return;
    case 0x0005:
    case 0x0006: {
      console.charReady();
      int b = std::min<int>(regs.bx(), 2);
      int& count = regs.ax() == 5 ? mouse_.presses[b] : mouse_.releases[b];
      regs.setAx(static_cast<uint16_t>(mouse_.buttons));
      regs.setBx(static_cast<uint16_t>(count));
      regs.setCx(static_cast<uint16_t>(mouse_.x));
      regs.setDx(static_cast<uint16_t>(mouse_.y));
      count = 0;
      return;
    }
    case 0x0007:
      mouse_.min_x = std::min(regs.cx(), regs.dx());
      mouse_.max_x = std::max(regs.cx(), regs.dx());
      return;
    case 0x0008:
      mouse_.min_y = std::min(regs.cx(), regs.dx());
      mouse_.max_y = std::max(regs.cx(), regs.dx());
      return;
    default:
      return;
  }
}

void Bios::clock(Registers& regs) {
  Memory& m = kernel_.memory;
  switch (regs.ah()) {
    case 0x00:
      updateTicks(m, kernel_.system);
      regs.setCx(static_cast<uint16_t>(m.dword(biosData(bda::kTicks)) >> 16));
      regs.setDx(static_cast<uint16_t>(m.dword(biosData(bda::kTicks))));
      regs.setAl(m.byte(biosData(bda::kMidnight)));
      m.setByte(biosData(bda::kMidnight), 0);
      return;
    case 0x02: {
      struct tm t = dosLocalTime(kernel_.system);
      regs.setCh(bcd(t.tm_hour));
      regs.setCl(bcd(t.tm_min));
      regs.setDh(bcd(t.tm_sec));
      regs.setDl(t.tm_isdst > 0 ? 1 : 0);
      regs.setCarry(false);
      return;
    }
    case 0x04: {
      struct tm t = dosLocalTime(kernel_.system);
      int year = t.tm_year + 1900;
      regs.setCh(bcd(year / 100));
      regs.setCl(bcd(year % 100));
      regs.setDh(bcd(t.tm_mon + 1));
      regs.setDl(bcd(t.tm_mday));
      regs.setCarry(false);
      return;
    }
    default:
      // Setting the clock through the BIOS changes nothing: the DOS clock is set through DOS.
      regs.setCarry(false);
      return;
  }
}

void Bios::system(Registers& regs) {
  switch (regs.ah()) {
    case 0x88:  // no extended memory
      regs.setAx(0);
      regs.setCarry(false);
      return;
    case 0x86: {  // wait CX:DX microseconds
      uint64_t us = (uint64_t{regs.cx()} << 16) | regs.dx();
      kernel_.console.flush();
      timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
      nanosleep(&ts, nullptr);
      regs.setCarry(false);
      return;
    }
    case 0x4f:  // keyboard intercept: the key goes on
      regs.setCarry(true);
      return;
    case 0x90:
    case 0x91:
      regs.setAh(0);
      regs.setCarry(false);
      return;
    default:
      regs.setAh(0x86);
      regs.setCarry(true);
      return;
  }
}

}  // namespace machine
