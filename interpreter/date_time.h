// What TIME and DATE show and accept, as plain functions over a broken-down time.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

struct Date {
  int year = 1980, month = 1, day = 1;
};
struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// "Tue 12-22-2026": the weekday, then mm-dd-yyyy.
std::string formatDate(const Date& date, int weekday);
// "16:05:09.27": 24-hour, as DOS 3.3 shows it.
std::string formatTime(const TimeOfDay& time);

// mm-dd-yy or mm-dd-yyyy, '-', '/' or '.' between; a two-digit year 80..99 is 19xx, else 20xx.
// Years 1980..2099 (DOS's range). False for anything else or an impossible day.
bool parseDate(std::string_view text, Date& out);
// hh[:mm[:ss[.cc]]], 24-hour, with an optional 'a'/'p' (12-hour) at the end; missing parts 0.
bool parseTime(std::string_view text, TimeOfDay& out);

}  // namespace cmd
