#include "date_time.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace cmd {

namespace {

// Numbers separated by any of `separators`; false on any other character or an empty number.
bool numbers(std::string_view text, std::string_view separators, std::vector<int>& out) {
  out.clear();
  int value = -1;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) return false;
    } else if (separators.find(c) != std::string_view::npos && value >= 0) {
      out.push_back(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (value < 0) return false;
  out.push_back(value);
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string formatDate(const Date& date, int weekday) {
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %02d-%02d-%04d", kDays[weekday % 7], date.month, date.day,
                date.year);
  return buf;
}

std::string formatTime(const TimeOfDay& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", t.hour, t.minute, t.second, t.hundredths);
  return buf;
}

bool parseDate(std::string_view text, Date& out) {
  std::vector<int> n;
  if (!numbers(trim(text), "-/.", n) || n.size() != 3) return false;
  int year = n[2];
  if (year < 100) year += year >= 80 ? 1900 : 2000;
  if (year < 1980 || year > 2099 || n[0] < 1 || n[0] > 12) return false;
  if (n[1] < 1 || n[1] > daysInMonth(year, n[0])) return false;
  out = {year, n[0], n[1]};
  return true;
}

bool parseTime(std::string_view text, TimeOfDay& out) {
  text = trim(text);
  int half = 0;  // 1 am, 2 pm
  if (!text.empty()) {
    char last = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    if (last == 'a' || last == 'p') {
      half = last == 'a' ? 1 : 2;
      text = trim(text.substr(0, text.size() - 1));
    }
  }
  std::vector<int> n;
  if (!numbers(text, ":.", n) || n.size() > 4) return false;
  n.resize(4, 0);
  if (half != 0) {
    if (n[0] < 1 || n[0] > 12) return false;
    n[0] = n[0] % 12 + (half == 2 ? 12 : 0);
  }
  if (n[0] > 23 || n[1] > 59 || n[2] > 59 || n[3] > 99) return false;
  out = {n[0], n[1], n[2], n[3]};
  return true;
}

}  // namespace cmd
