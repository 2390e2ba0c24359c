#include "utilities/common/dos_time.h"

#include <algorithm>

namespace util {

DosTime toDosTime(time_t when) {
  struct tm local {};
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) return DosTime{};
  const int year = std::min(local.tm_year - 80, 127);
  DosTime dos;
  dos.date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  dos.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return dos;
}

std::optional<time_t> fromDosTime(DosTime dos) {
  struct tm local {};
  local.tm_year = (dos.date >> 9) + 80;
  local.tm_mon = ((dos.date >> 5) & 15) - 1;
  local.tm_mday = dos.date & 31;
  local.tm_hour = dos.time >> 11;
  local.tm_min = (dos.time >> 5) & 63;
  local.tm_sec = (dos.time & 31) * 2;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return std::nullopt;
  }
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace util
