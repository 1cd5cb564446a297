#include "calendar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "process/abnormal_end.h"
#include "texts.h"

namespace tally {
namespace {

// floor(x), inline: the library call cost about 7% of a 100-year tally. Exact for
// every double: those past 2^63 in magnitude go to the library.
double floor_of(double x) {
  if (!(std::fabs(x) < 9e18)) return std::floor(x);
  const double t = static_cast<double>(static_cast<std::int64_t>(x));
  return t > x ? t - 1 : t;
}

// True for a leap year of the Gregorian rule.
bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1900-01-01 to January 1 of year, for 1900 <= year < 10^12: 365 a year and
// one for each leap year in 1900..year-1, of which 460 lie before 1900.
std::int64_t days_before_year(std::int64_t year) {
  const std::int64_t y = year - 1;
  return 365 * (year - 1900) + y / 4 - y / 100 + y / 400 - 460;
}

enum class DateFault { kNone, kYear, kMonth, kDay, kFebruary };

// The four checks, in the order that decides which message a date gets.
DateFault check(const DateParts& p) {
  if (p.year < 1900) return DateFault::kYear;
  if (p.month > 12 || p.month < 1) return DateFault::kMonth;
  if (p.day > 31 || p.day < 1) return DateFault::kDay;
  if (p.month == 2 && p.day > 28 && leap_flag(p.year) == 0) return DateFault::kFebruary;
  return DateFault::kNone;
}

std::string message(DateFault fault, const DateParts& p) {
  const char* format = text::kBadFebruary;
  double value = p.day;
  if (fault == DateFault::kYear) {
    format = text::kBadYear;
    value = p.year;
  } else if (fault == DateFault::kMonth) {
    format = text::kBadMonth;
    value = p.month;
  } else if (fault == DateFault::kDay) {
    format = text::kBadDay;
  }
  char out[400];  // "%lf" of any double fits: at most 309 integer digits
  std::snprintf(out, sizeof out, format, value);
  return out;
}

}  // namespace

DateParts split_date(double date) {
  DateParts p;
  p.year = floor_of(date * 0.0001);
  p.month = floor_of((date - p.year * 10000) * 0.01);
  p.day = floor_of(date - p.year * 10000 - p.month * 100);
  return p;
}

double leap_flag(double y) { return is_leap(static_cast<std::int64_t>(y)) ? 1 : 0; }

std::optional<std::string> date_check_message(double date) {
  DateParts p = split_date(date);
  DateFault fault = check(p);
  if (fault == DateFault::kNone) return std::nullopt;
  return message(fault, p);
}

double calcdayx(double date) {
  DateParts p = split_date(date);
  if (DateFault fault = check(p); fault != DateFault::kNone) {
    std::fputs(message(fault, p).c_str(), stdout);
    platform::abnormal_end();
  }
  // February counts 29 days in a leap year, so 30 and 31 February of such a year land
  // on 1 and 2 March; the day is never checked against the month's own length.
  static const double kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
  const auto year = static_cast<std::int64_t>(p.year);
  double serial =
      static_cast<double>(days_before_year(year)) + kDaysBeforeMonth[static_cast<int>(p.month) - 1];
  if (p.month > 2 && is_leap(year)) serial += 1;
  return serial + p.day - 1;
}

int weekday_of_serial(double serial) {
  // Serials are whole numbers from 0 up, so integer remainders are those of fmod.
  auto s = static_cast<std::int64_t>(serial);
  int r = static_cast<int>((s % 7 + 2) % 7);
  return r == 0 ? 7 : r;
}

int weekdayno(std::int32_t date) { return weekday_of_serial(calcdayx(date)); }

double calcdate(double date, double n) { return date_of_serial(calcdayx(date) + n); }

double date_of_serial(double serial) {
  double rest = serial;
  std::int64_t year = 1900;
  if (rest >= 365) {
    // Estimate from the mean Gregorian year, then settle on the year whose
    // January 1 is the last one not after rest.
    year = 1900 + static_cast<std::int64_t>(rest / 365.2425);
    while (static_cast<double>(days_before_year(year)) > rest) --year;
    while (static_cast<double>(days_before_year(year + 1)) <= rest) ++year;
    rest -= static_cast<double>(days_before_year(year));
  }
  const double leap = is_leap(year) ? 1 : 0;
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
  return static_cast<double>(year * 10000 + month * 100) + rest + 1;
}

const char* weekday_name(int w) {
  static const char kNames[7][4] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  return kNames[w - 1];
}

}  // namespace tally
