#include "machine/bios_data.h"

#include <ctime>

#include "doslib/cp437.h"
#include "machine/layout.h"

namespace machine {

namespace {

// The PIT's 1193180 Hz over 65536: 18.2065 ticks a second, 1573040 a day.
constexpr uint64_t kPitHz = 1193180;
constexpr uint32_t kTicksPerDay = 0x1800b0;

uint32_t biosData(uint16_t offset) { return linear(kBiosDataSegment, offset); }

}  // namespace

struct tm dosLocalTime(const dos::System& system, int* hundredths) {
  timespec now = system.dosNow();
  struct tm t {};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &t);
  if (hundredths) *hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return t;
}

uint32_t ticksSinceMidnight(const dos::System& system) {
  int hundredths = 0;
  struct tm t = dosLocalTime(system, &hundredths);
  uint64_t centiseconds =
      (uint64_t(t.tm_hour) * 3600 + uint64_t(t.tm_min) * 60 + uint64_t(t.tm_sec)) * 100 +
      uint64_t(hundredths);
  uint32_t ticks = static_cast<uint32_t>(centiseconds * kPitHz / 65536 / 100);
  return ticks >= kTicksPerDay ? kTicksPerDay - 1 : ticks;
}

void updateTicks(Memory& memory, const dos::System& system) {
  uint32_t now = ticksSinceMidnight(system);
  uint32_t before = memory.dword(biosData(bda::kTicks));
  if (now < before) memory.setByte(biosData(bda::kMidnight), 1);
  memory.setDword(biosData(bda::kTicks), now);
}

void initBiosData(Memory& memory, const dos::System& system) {
  memory.fill(kBiosDataSegment, 0, 256, 0);
  // 80x25 colour, no co-processor (bit 1 clear), no floppy, no serial or parallel port.
  memory.setWord(biosData(bda::kEquipment), 0x0020);
  memory.setWord(biosData(bda::kMemoryKiB), 640);
  memory.setWord(biosData(bda::kBufferStart), bda::kKeyboardBuffer);
  memory.setWord(biosData(bda::kBufferEnd), bda::kKeyboardBuffer + 32);
  memory.setWord(biosData(bda::kKeyboardHead), bda::kKeyboardBuffer);
  memory.setWord(biosData(bda::kKeyboardTail), bda::kKeyboardBuffer);
  memory.setByte(biosData(bda::kKeyboardMode), 0x10);  // a 101-key keyboard
  memory.setByte(biosData(bda::kVideoMode), 3);
  memory.setWord(biosData(bda::kColumns), 80);
  memory.setWord(biosData(bda::kPageSize), 4096);
  memory.setWord(biosData(bda::kCursorShape), 0x0607);
  memory.setWord(biosData(bda::kCrtcPort), 0x3d4);
  memory.setByte(biosData(bda::kRows), 24);
  memory.setWord(biosData(bda::kCharHeight), 16);
  memory.setDword(biosData(bda::kTicks), ticksSinceMidnight(system));
  // The text screen: blanks, light grey on black.
  for (uint32_t i = 0; i < 80 * 25; ++i) memory.setWord(0xb8000 + 2 * i, 0x0720);
}

void initDosData(Memory& memory) {
  memory.fill(kDosDataSegment, 0, 0x400, 0);
  // The upper-case table of code page 437 for characters 80h-FFh (65h/02h), after its length:
  // each letter's capital where CP437 has one.
  memory.setWord(linear(kDosDataSegment, dosdata::kUpperCaseTable), 128);
  for (int i = 0; i < 128; ++i) {
    auto b = static_cast<uint8_t>(0x80 + i);
    char32_t c = dos::cp437ToUnicode(b);
    int upper = -1;
    if ((c >= 0xe0 && c <= 0xfe && c != 0xf7)) upper = dos::unicodeToCp437(c - 0x20);
    memory.setByte(linear(kDosDataSegment, static_cast<uint16_t>(dosdata::kUpperCaseTable + 2 + i)),
                   upper < 0 ? b : static_cast<uint8_t>(upper));
  }
  // The file name character table (65h/05h): lowest and highest allowed, and the forbidden.
  static const char kBad[] = ".\"/\\[]:|<>+=;,";
  uint16_t at = dosdata::kFileCharTable;
  memory.setWord(linear(kDosDataSegment, at), 22 + sizeof kBad - 1);
  memory.write(kDosDataSegment, static_cast<uint16_t>(at + 2),
               std::string("\x01\x00\xff\x00\x00\x20\x02\x0e", 8));
  memory.write(kDosDataSegment, static_cast<uint16_t>(at + 10), kBad);
  // The collating table (65h/06h): plain byte order.
  memory.setWord(linear(kDosDataSegment, dosdata::kCollateTable), 256);
  for (int i = 0; i < 256; ++i)
    memory.setByte(linear(kDosDataSegment, static_cast<uint16_t>(dosdata::kCollateTable + 2 + i)),
                   static_cast<uint8_t>(i));
  // The word before DOS's list of lists (52h) names the first memory block.
  memory.setWord(linear(kDosDataSegment, 0x3ee), kFirstMcbSegment);
  // No double-byte characters: an empty DBCS table.
  memory.setWord(linear(kDosDataSegment, dosdata::kDbcsTable), 0);
}

}  // namespace machine
