/*
 * Checks dates written "yyyy-MM-dd" and times written "HH:mm" character by character, and turns a
 * date into a count of days since 1970-01-01 and back, so that weekdays and day steps become
 * integer sums. Only isDate and isClock check their input; the other functions read digits at
 * fixed positions and need text those two accept.
 */
#include "domain/dates.hpp"

#include <cstdio>

namespace orvane::domain {

namespace {
bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
int num(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12. isDate tests the month before calling, so the table index stays in range.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}
// Days since 1970-01-01 of a proleptic Gregorian date (civil-from-days inverse).
long daysFromCivil(int y, int m, int d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls last in its year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 the steps give era 4,
  // yoe 369, doy 306 and doe 135080, and 584388 + 135080 − 719468 = 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}
void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

bool isDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  if (!digits(t.substr(0, 4)) || !digits(t.substr(5, 2)) || !digits(t.substr(8, 2))) return false;
  int y = num(t.substr(0, 4)), m = num(t.substr(5, 2)), d = num(t.substr(8, 2));
  // The month is tested before daysInMonth, whose table it indexes: "2023-02-29" fails and
  // "2024-02-29" passes.
  return y >= 1900 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

bool isClock(std::string_view t) {
  if (t.size() != 5 || t[2] != ':' || !digits(t.substr(0, 2)) || !digits(t.substr(3, 2))) return false;
  return num(t.substr(0, 2)) <= 23 && num(t.substr(3, 2)) <= 59;
}

int clockMinutes(std::string_view t) { return num(t.substr(0, 2)) * 60 + num(t.substr(3, 2)); }

int weekday(std::string_view date) {
  // Before 1970 the day count is negative and C++ % keeps the sign, hence the added 7: 1969-12-31
  // is −1, and (−1 + 7 + 4) % 7 = 3, a Wednesday.
  long days = daysFromCivil(num(date.substr(0, 4)), num(date.substr(5, 2)), num(date.substr(8, 2)));
  // 1970-01-01 was a Thursday (4).
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::string addDays(std::string_view date, int delta) {
  long days = daysFromCivil(num(date.substr(0, 4)), num(date.substr(5, 2)), num(date.substr(8, 2))) + delta;
  int y, m, d;
  civilFromDays(days, y, m, d);
  char buf[16];
  // Crossing a month end: "2024-02-28" plus 2 gives "2024-03-01".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string frenchLongDate(std::string_view date) {
  static const char* const weekdays[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  static const char* const months[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                       "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  // The day goes through num, which drops its leading zero, so "02" is written "2".
  return std::string(weekdays[weekday(date)]) + " " + std::to_string(num(date.substr(8, 2))) + " " +
         months[num(date.substr(5, 2)) - 1] + " " + std::string(date.substr(0, 4));
}

}  // namespace orvane::domain
