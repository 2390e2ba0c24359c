// The BIOS data area and DOS's own tables as the machine starts them, and the BIOS tick count
// that follows the DOS clock.
#pragma once

#include <cstdint>

#include "doslib/system.h"
#include "machine/memory.h"

namespace machine {

void initBiosData(Memory& memory, const dos::System& system);
void initDosData(Memory& memory);

// Timer ticks (18.2 a second) since midnight by the DOS clock.
uint32_t ticksSinceMidnight(const dos::System& system);
// Brings 0040:006C up to the DOS clock (and sets the midnight flag when a day went by).
void updateTicks(Memory& memory, const dos::System& system);

// The DOS clock as local broken-down time, and its hundredths of a second.
struct tm dosLocalTime(const dos::System& system, int* hundredths = nullptr);

}  // namespace machine
