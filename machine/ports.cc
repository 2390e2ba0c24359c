#include "machine/ports.h"

#include <cmath>

#include "machine/layout.h"

namespace machine {

namespace {

constexpr double kPitHz = 1193182.0;

uint32_t biosData(uint16_t offset) { return linear(kBiosDataSegment, offset); }

}  // namespace

Ports::Ports(Memory& memory) : memory_(memory), start_(std::chrono::steady_clock::now()) {}

uint16_t Ports::count(int channel) const {
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  uint64_t ticks = static_cast<uint64_t>(seconds * kPitHz);
  uint32_t reload = counters_[channel].reload ? counters_[channel].reload : 65536;
  return static_cast<uint16_t>(reload - 1 - ticks % reload);
}

int Ports::speakerHz() const {
  if ((port61_ & 3) != 3) return 0;
  uint32_t reload = counters_[2].reload ? counters_[2].reload : 65536;
  return static_cast<int>(std::lround(kPitHz / reload));
}

uint32_t Ports::in(uint16_t port) {
  switch (port) {
    case 0x21:
      return pic_mask_;
    case 0x40:
    case 0x41:
    case 0x42: {
      Counter& c = counters_[port - 0x40];
      uint16_t value = c.is_latched ? c.latched : count(port - 0x40);
      uint8_t byte;
      if (c.access == 1) {
        byte = static_cast<uint8_t>(value);
        c.is_latched = false;
      } else if (c.access == 2) {
        byte = static_cast<uint8_t>(value >> 8);
        c.is_latched = false;
      } else {
        byte = c.high_next ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
        if (c.high_next) c.is_latched = false;
        c.high_next = !c.high_next;
      }
      return byte;
    }
    case 0x60:
      keyboard_full_ = false;
      return keyboard_data_;
    case 0x61:
      // Bit 4 follows the memory refresh, bit 5 the timer's channel 2: both move.
      ++refresh_reads_;
      return (port61_ & 0x0f) | ((refresh_reads_ & 1) ? 0x10 : 0) |
             ((count(2) & 0x8000) ? 0x20 : 0);
    case 0x64:
      return keyboard_full_ ? 0x1d : 0x1c;
    case 0x3d4:
    case 0x3b4:
      return crtc_index_;
    case 0x3d5:
    case 0x3b5: {
      uint16_t shape = memory_.word(biosData(bda::kCursorShape));
      uint16_t cursor = memory_.word(biosData(bda::kCursor));
      uint16_t offset = static_cast<uint16_t>((cursor >> 8) * 80 + (cursor & 0xff));
      switch (crtc_index_) {
        case 0x0a:
          return static_cast<uint8_t>(shape >> 8);
        case 0x0b:
          return static_cast<uint8_t>(shape);
        case 0x0e:
          return static_cast<uint8_t>(offset >> 8);
        case 0x0f:
          return static_cast<uint8_t>(offset);
        default:
          return 0;
      }
    }
    case 0x3da:
    case 0x3ba:
      // Retrace and display enable change at every read: a loop that waits for either ends.
      ++status_reads_;
      return (status_reads_ & 1) ? 0x09 : 0x00;
    default:
      return 0xff;
  }
}

void Ports::out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x21:
      pic_mask_ = value;
      return;
    case 0x40:
    case 0x41:
    case 0x42: {
      Counter& c = counters_[port - 0x40];
      if (c.access == 1) {
        c.reload = static_cast<uint16_t>((c.reload & 0xff00) | value);
      } else if (c.access == 2) {
        c.reload = static_cast<uint16_t>((c.reload & 0x00ff) | (value << 8));
      } else if (!c.writing_high) {
        // Low byte then high: the counter takes the new count once both are written.
        c.low_written = value;
        c.writing_high = true;
      } else {
        c.reload = static_cast<uint16_t>(c.low_written | (value << 8));
        c.writing_high = false;
      }
      return;
    }
    case 0x43: {
      int channel = value >> 6;
      if (channel == 3) return;  // read-back: not kept
      Counter& c = counters_[channel];
      uint8_t access = (value >> 4) & 3;
      if (access == 0) {
        c.latched = count(channel);
        c.is_latched = true;
        c.high_next = false;
        return;
      }
      c.access = access;
      c.high_next = false;
      c.writing_high = false;
      return;
    }
    case 0x61:
      port61_ = value;
      return;
    case 0x3d4:
    case 0x3b4:
      crtc_index_ = value;
      return;
    case 0x3d5:
    case 0x3b5: {
      uint32_t shape = biosData(bda::kCursorShape);
      uint16_t cursor = memory_.word(biosData(bda::kCursor));
      uint16_t offset = static_cast<uint16_t>((cursor >> 8) * 80 + (cursor & 0xff));
      switch (crtc_index_) {
        case 0x0a:
          memory_.setByte(shape + 1, value);
          break;
        case 0x0b:
          memory_.setByte(shape, value);
          break;
        case 0x0e:
          offset = static_cast<uint16_t>((offset & 0xff) | (value << 8));
          break;
        case 0x0f:
          offset = static_cast<uint16_t>((offset & 0xff00) | value);
          break;
        default:
          return;
      }
      if (crtc_index_ >= 0x0e && offset < 80 * 25)
        memory_.setWord(biosData(bda::kCursor),
                        static_cast<uint16_t>(((offset / 80) << 8) | (offset % 80)));
      cursor_changed_ = true;
      return;
    }
    default:
      return;
  }
}

}  // namespace machine
