#include "machine/bios.h"

#include <time.h>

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
    case 0x33:  // no mouse driver
      if (regs.ax() == 0) regs.setBx(0);
      regs.setAx(0);
      return true;
    case 0x67:  // no expanded memory
      regs.setAh(0x84);
      return true;
    default:
      return false;
  }
}

bool Bios::nextKey(uint16_t& key, bool wait, bool remove) {
  if (keys_.empty()) {
    if (!wait && !kernel_.console.charReady()) return false;
    uint8_t c = 0;
    Console::Read r = kernel_.console.readChar(c);
    if (r == Console::Read::kInterrupted) {
      // Ctrl-C (the terminal's Ctrl-Break) as the keyboard gives it.
      Console::interrupted = 0;
      keys_.push_back(0x2e03);
    } else if (r == Console::Read::kEnd) {
      keys_.push_back(0x011b);  // the end of a redirected input reads as Esc
    } else if (c == 0) {
      uint8_t scan = 0;
      kernel_.console.readChar(scan);
      keys_.push_back(static_cast<uint16_t>(scan << 8));
    } else {
      keys_.push_back(static_cast<uint16_t>((dos::scanCodeOf(c) << 8) | c));
    }
  }
  key = keys_.front();
  if (remove) keys_.pop_front();
  return true;
}

void Bios::keyboard(Registers& regs) {
  Memory& m = kernel_.memory;
  uint16_t key = 0;
  switch (regs.ah()) {
    case 0x00:
    case 0x10:
      nextKey(key, true, true);
      regs.setAx(key);
      return;
    case 0x01:
    case 0x11:
      if (nextKey(key, false, false)) {
        regs.setAx(key);
        regs.setZero(false);
      } else {
        regs.setZero(true);
      }
      return;
    case 0x02:
    case 0x12:
      regs.setAl(m.byte(biosData(bda::kKeyboardFlags)));
      if (regs.ah() == 0x12) regs.setAh(0);
      return;
    case 0x05:
      if (keys_.size() >= 15) {
        regs.setAl(1);
        return;
      }
      keys_.push_back(regs.cx());
      regs.setAl(0);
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
