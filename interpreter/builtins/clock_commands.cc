// TIME and DATE: show the DOS world's clock and set it (never the host's; see clock.h).
#include <ctime>

#include "date_time.h"
#include "builtins/commands.h"
#include "messages.h"

namespace cmd::builtins {

void dateCommand(Session& s, const Invocation& call) {
  std::string_view tail = call.tail;
  std::string given(skipDelimiters(tail));
  // The current value is shown once; after a bad entry DOS only asks again.
  bool shown = !given.empty();
  for (;;) {
    timespec now = s.clock.now();
    struct tm tm;
    localtime_r(&now.tv_sec, &tm);
    if (given.empty()) {
      Date today{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
      if (!shown) s.console.line(std::string(msg::kCurrentDate) + formatDate(today, tm.tm_wday));
      shown = true;
      s.console.write(msg::kEnterNewDate);
      if (!s.console.readLine(given) || skipDelimiters(given).empty()) return;  // keep the date
    }
    Date d;
    if (!parseDate(given, d)) {
      s.console.line(msg::kInvalidDate);
      given.clear();
      continue;
    }
    tm.tm_year = d.year - 1900, tm.tm_mon = d.month - 1, tm.tm_mday = d.day;
    tm.tm_isdst = -1;
    timespec t{std::mktime(&tm), now.tv_nsec};
    s.clock.set(t);
    return;
  }
}

void timeCommand(Session& s, const Invocation& call) {
  std::string_view tail = call.tail;
  std::string given(skipDelimiters(tail));
  // The current value is shown once; after a bad entry DOS only asks again.
  bool shown = !given.empty();
  for (;;) {
    timespec now = s.clock.now();
    struct tm tm;
    localtime_r(&now.tv_sec, &tm);
    if (given.empty()) {
      TimeOfDay t{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
      if (!shown) s.console.line(std::string(msg::kCurrentTime) + formatTime(t));
      shown = true;
      s.console.write(msg::kEnterNewTime);
      if (!s.console.readLine(given) || skipDelimiters(given).empty()) return;  // keep the time
    }
    TimeOfDay t;
    if (!parseTime(given, t)) {
      s.console.line(msg::kInvalidTime);
      given.clear();
      continue;
    }
    tm.tm_hour = t.hour, tm.tm_min = t.minute, tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    timespec set{std::mktime(&tm), static_cast<long>(t.hundredths) * 10000000L};
    s.clock.set(set);
    return;
  }
}

}  // namespace cmd::builtins
