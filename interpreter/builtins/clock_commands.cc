// TIME and DATE: show the DOS world's clock and set it (never the host's; see clock.h).
#include <ctime>

#include "builtins/commands.h"
#include "date_time.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

// What TIME and DATE each bring to their one dialogue.
struct ClockField {
  const char* current;  // "Current date is "
  const char* ask;      // "Enter new date (mm-dd-yy): "
  const char* invalid;  // "Invalid date"
  // The value now, as shown.
  std::string (*show)(const timespec& now, const struct tm& tm);
  // Puts a typed value into `tm` (and the hundredths of a second into `nsec`); false when it
  // is no such value.
  bool (*apply)(const std::string& typed, struct tm& tm, long& nsec);
};

// The value given on the line, or asked for: the current value is shown once, and after a bad
// entry DOS only asks again. An empty answer, or the end of the input, keeps the clock.
void setClock(Session& s, std::string_view tail, const ClockField& field) {
  std::string given(skipDelimiters(tail));
  bool shown = !given.empty();
  for (;;) {
    timespec now = s.clock.now();
    struct tm tm;
    localtime_r(&now.tv_sec, &tm);
    if (given.empty()) {
      if (!shown) s.console.line(field.current + field.show(now, tm));
      shown = true;
      s.console.write(field.ask);
      if (!s.console.readLine(given) || skipDelimiters(given).empty()) return;
    }
    long nsec = now.tv_nsec;
    if (!field.apply(given, tm, nsec)) {
      s.console.line(field.invalid);
      given.clear();
      continue;
    }
    tm.tm_isdst = -1;
    s.clock.set(timespec{std::mktime(&tm), nsec});
    return;
  }
}

const ClockField kDate = {
    msg::kCurrentDate, msg::kEnterNewDate, msg::kInvalidDate,
    [](const timespec&, const struct tm& tm) {
      return formatDate(Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_wday);
    },
    [](const std::string& typed, struct tm& tm, long&) {
      Date d;
      if (!parseDate(typed, d)) return false;
      tm.tm_year = d.year - 1900, tm.tm_mon = d.month - 1, tm.tm_mday = d.day;
      return true;
    }};

const ClockField kTime = {msg::kCurrentTime, msg::kEnterNewTime, msg::kInvalidTime,
                          [](const timespec& now, const struct tm& tm) {
                            return formatTime(TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec,
                                                        static_cast<int>(now.tv_nsec / 10000000)});
                          },
                          [](const std::string& typed, struct tm& tm, long& nsec) {
                            TimeOfDay t;
                            if (!parseTime(typed, t)) return false;
                            tm.tm_hour = t.hour, tm.tm_min = t.minute, tm.tm_sec = t.second;
                            nsec = static_cast<long>(t.hundredths) * 10000000L;
                            return true;
                          }};

}  // namespace

void dateCommand(Session& s, const Invocation& call) { setClock(s, call.tail, kDate); }
void timeCommand(Session& s, const Invocation& call) { setClock(s, call.tail, kTime); }

}  // namespace cmd::builtins
