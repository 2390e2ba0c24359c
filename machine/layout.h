// Where the DOS machine keeps its own things in the first megabyte.
#pragma once

#include <cstdint>

namespace machine {

// The BIOS data area (segment 40h) and the offsets in it that programs read.
inline constexpr uint16_t kBiosDataSegment = 0x0040;
namespace bda {
inline constexpr uint16_t kEquipment = 0x10, kMemoryKiB = 0x13, kKeyboardFlags = 0x17,
                          kKeyboardHead = 0x1a, kKeyboardTail = 0x1c, kKeyboardBuffer = 0x1e,
                          kVideoMode = 0x49, kColumns = 0x4a, kPageSize = 0x4c, kPageOffset = 0x4e,
                          kCursor = 0x50, kCursorShape = 0x60, kActivePage = 0x62, kCrtcPort = 0x63,
                          kTicks = 0x6c, kMidnight = 0x70, kBreakFlag = 0x71, kBufferStart = 0x80,
                          kBufferEnd = 0x82, kRows = 0x84, kCharHeight = 0x85, kKeyboardMode = 0x96;
}

// DOS's own data: the InDOS flag, the country and case tables and the like.
inline constexpr uint16_t kDosDataSegment = 0x0060;
namespace dosdata {
inline constexpr uint16_t kInDos = 0x00, kCriticalError = 0x01, kUpperCaseTable = 0x10,
                          kFileCharTable = 0x100, kCollateTable = 0x200, kDbcsTable = 0x320,
                          kCountryInfo = 0x330;
}

// The first DOS memory control block; conventional memory ends at 640 KiB.
inline constexpr uint16_t kFirstMcbSegment = 0x0100;
inline constexpr uint16_t kMemoryTopSegment = 0xa000;

// The ROM: each interrupt vector starts out at a stub of four bytes here (a trap the machine
// answers, then IRET), F000:(4 * vector).
inline constexpr uint16_t kRomSegment = 0xf000;
inline constexpr uint16_t kStubSize = 4;
inline constexpr uint16_t kCpmEntryOffset = 0x0400;  // the far call at PSP:5 lands here
// Where a program's critical-error handler (INT 24h) returns to: a trap that acts on its answer.
inline constexpr uint16_t kCriticalReturnOffset = 0x0408;
inline constexpr uint16_t kRomCodeEnd = 0x040c;

inline constexpr uint16_t stubOffset(uint8_t vector) { return uint16_t(vector * kStubSize); }

}  // namespace machine
