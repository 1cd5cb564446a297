#include "calendar.h"

#include <cmath>
#include <cstdio>

#include "process/abnormal_end.h"

namespace tally {
namespace {

// Leap years among 1..y (y >= 0), by the Gregorian rule.
double leaps_through(double y) {
  return std::floor(y / 4) - std::floor(y / 100) + std::floor(y / 400);
}

// Days from 1900-01-01 to January 1 of year (year >= 1900), the sum of
// 365 + leap_flag(y) over 1900 <= y < year, in constant time.
double days_before_year(double year) {
  return 365 * (year - 1900) + leaps_through(year - 1) - leaps_through(1899);
}

std::string format_value(const char* format, double value) {
  char text[400];  // "%lf" of any double fits: at most 309 integer digits
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

DateParts split_date(double date) {
  DateParts p;
  p.year = std::floor(date * 0.0001);
  p.month = std::floor((date - p.year * 10000) * 0.01);
  p.day = std::floor(date - p.year * 10000 - p.month * 100);
  return p;
}

double leap_flag(double y) {
  double leap = 0;
  if (std::fmod(y, 4) == 0) leap = 1;
  if (std::fmod(y, 100) == 0) leap = 0;
  if (std::fmod(y, 400) == 0) leap = 1;
  return leap;
}

std::optional<std::string> date_check_message(double date) {
  DateParts p = split_date(date);
  if (p.year < 1900) return format_value("calcdayx ---> yy error %lf\n", p.year);
  if (p.month > 12 || p.month < 1) return format_value("calcdayx ---> mm error %lf\n", p.month);
  if (p.day > 31 || p.day < 1) return format_value("calcdayx ---> dd error %lf\n", p.day);
  if (leap_flag(p.year) == 0 && p.month == 2 && p.day > 28)
    return format_value("calcdayx error leap year february dd=%lf\n", p.day);
  return std::nullopt;
}

double calcdayx(double date) {
  if (auto message = date_check_message(date)) {
    std::fputs(message->c_str(), stdout);
    platform::abnormal_end();
  }
  DateParts p = split_date(date);
  double serial = days_before_year(p.year);
  // February counts 29 days in a leap year, so 30 and 31 February of such a year land
  // on 1 and 2 March; the day is never checked against the month's own length.
  static const double kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double leap = leap_flag(p.year);
  for (int m = 1; m < p.month; ++m) serial += kMonthDays[m - 1] + (m == 2 ? leap : 0);
  return serial + p.day - 1;
}

int weekdayno(std::int32_t date) {
  double s = calcdayx(date);
  int r = static_cast<int>(std::fmod(std::fmod(s, 7) + 2, 7));
  return r == 0 ? 7 : r;
}

double calcdate(double date, double n) {
  double rest = calcdayx(date) + n;
  double year = 1900;
  if (rest >= 365) {
    // Estimate from the mean Gregorian year, then settle on the year whose
    // January 1 is the last one not after rest.
    year = 1900 + std::floor(rest / 365.2425);
    while (days_before_year(year) > rest) --year;
    while (days_before_year(year + 1) <= rest) ++year;
    rest -= days_before_year(year);
  }
  double leap = leap_flag(year);
  int month = 1;
  if (rest >= 31) {
    month = 2;
    rest -= 31;
    if (rest >= 28 + leap) {
      month = 3;
      rest -= 28 + leap;
      static const double kFromMarch[] = {31, 30, 31, 30, 31, 31, 30, 31, 30};
      for (double length : kFromMarch) {
        if (rest < length) break;
        rest -= length;
        ++month;
      }
    }
  }
  return year * 10000 + month * 100 + rest + 1;
}

const char* weekday_name(int w) {
  static const char kNames[7][4] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  return kNames[w - 1];
}

}  // namespace tally
