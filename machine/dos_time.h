// DOS's packed date and time words (files, FCBs, FindFirst) from host times.
#pragma once

#include <cstdint>
#include <ctime>

namespace machine {

// Local time of `t`: date ((year - 1980) << 9 | month << 5 | day) and time (hour << 11 |
// minute << 5 | seconds / 2). Before 1980 reads as 1 January 1980.
void packDosTime(time_t t, uint16_t& date, uint16_t& time);
// The host time of a DOS date and time word (local time).
time_t unpackDosTime(uint16_t date, uint16_t time);

}  // namespace machine
