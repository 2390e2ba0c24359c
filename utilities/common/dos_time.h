// DOS date and time words, as every archive header keeps a file's time: local time (DOS knew no
// time zones), in two-second steps, from 1980 to 2107.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace util {

struct DosTime {
  uint16_t date = (1 << 5) | 1;  // (year-1980)<<9 | month<<5 | day; 1980-01-01
  uint16_t time = 0;             // hour<<11 | minute<<5 | second/2
  // Both in one word, the date high: the form LZH headers keep, and a stamp to compare.
  uint32_t word() const { return static_cast<uint32_t>(date) << 16 | time; }
  static DosTime fromWord(uint32_t word) {
    return {static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word & 0xFFFF)};
  }
};

// The DOS time of a host time. Times before 1980 become 1980-01-01 00:00, years after 2107
// become 2107.
DosTime toDosTime(time_t when);

// The host time of a DOS time, read as local time; nullopt when its fields make no date (month
// 0, day 0, hour 24, ...).
std::optional<time_t> fromDosTime(DosTime dos);

}  // namespace util
