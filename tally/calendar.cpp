#include "calendar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "process/abnormal_end.h"
#include "texts.h"

namespace tally {
namespace {

// floor, inline for the values dates give; the library call dominated a long tally.
double fast_floor(double x) {
  if (!(std::fabs(x) < 9e18)) return std::floor(x);
  double t = static_cast<double>(static_cast<std::int64_t>(x));
  return t > x ? t - 1 : t;
}

// Days from 1900-01-01 to January 1 of year (year >= 1900), the sum of
// 365 + leap_flag(y) over 1900 <= y < year, in constant time from the count of leap
// years before it. 460 leap years lie in 1..1899.
double days_before_year(double year) {
  if (year < 1e15) {  // exact in 64-bit integers, and much faster than floor and divide
    std::int64_t before = static_cast<std::int64_t>(year) - 1;
    return static_cast<double>(365 * (before - 1899) + before / 4 - before / 100 + before / 400 -
                               460);
  }
  auto leaps_through = [](double y) {
    return std::floor(y / 4) - std::floor(y / 100) + std::floor(y / 400);
  };
  return 365 * (year - 1900) + leaps_through(year - 1) - leaps_through(1899);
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
  p.year = fast_floor(date * 0.0001);
  p.month = fast_floor((date - p.year * 10000) * 0.01);
  p.day = fast_floor(date - p.year * 10000 - p.month * 100);
  return p;
}

double leap_flag(double y) {
  // Whole numbers below 2^53 give the same remainders in integer arithmetic, much faster.
  if (std::fabs(y) < 9007199254740992.0 && y == fast_floor(y)) {
    auto i = static_cast<std::int64_t>(y);
    return (i % 4 == 0 && i % 100 != 0) || i % 400 == 0 ? 1 : 0;
  }
  double leap = 0;
  if (std::fmod(y, 4) == 0) leap = 1;
  if (std::fmod(y, 100) == 0) leap = 0;
  if (std::fmod(y, 400) == 0) leap = 1;
  return leap;
}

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
  double serial = days_before_year(p.year) + kDaysBeforeMonth[static_cast<int>(p.month) - 1];
  if (p.month > 2) serial += leap_flag(p.year);
  return serial + p.day - 1;
}

int weekdayno(std::int32_t date) {
  // Serials are whole numbers from 0 up, so integer remainders are those of fmod.
  auto s = static_cast<std::int64_t>(calcdayx(date));
  int r = static_cast<int>((s % 7 + 2) % 7);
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
