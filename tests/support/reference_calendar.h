// The calendar worked out step by step, year by year from 1900, as the tool first did
// it. Slow, plain and kept only as the reference for the constant-time routines.
#pragma once

#include <cmath>

namespace reference {

inline double leap(double y) {
  double l = 0;
  if (std::fmod(y, 4) == 0) l = 1;
  if (std::fmod(y, 100) == 0) l = 0;
  if (std::fmod(y, 400) == 0) l = 1;
  return l;
}

// Only for dates that pass the checks.
inline double calcdayx(double date) {
  double year = std::floor(date * 0.0001);
  double month = std::floor((date - year * 10000) * 0.01);
  double day = std::floor(date - year * 10000 - month * 100);
  double serial = 0;
  for (double y = year - 1; y >= 1900; --y) serial += 365 + leap(y);
  double l = leap(year);
  if (month >= 2) serial += 31;
  if (month >= 3) serial += l == 1 ? 29 : 28;
  if (month >= 4) serial += 31;
  if (month >= 5) serial += 30;
  if (month >= 6) serial += 31;
  if (month >= 7) serial += 30;
  if (month >= 8) serial += 31;
  if (month >= 9) serial += 31;
  if (month >= 10) serial += 30;
  if (month >= 11) serial += 31;
  if (month >= 12) serial += 30;
  return serial + day - 1;
}

inline int weekdayno(int date) {
  double s = calcdayx(date);
  int r = static_cast<int>(std::fmod(std::fmod(s, 7) + 2, 7));
  return r == 0 ? 7 : r;
}

inline double calcdate(double date, double n) {
  double rest = calcdayx(date) + n;
  double year = 1900;
  double l = 0;
  while (365 + l <= rest) {
    year = year + 1;
    rest = rest - (365 + l);
    l = leap(year);
  }
  int month = 1;
  if (rest >= 31) {
    month = 2;
    rest -= 31;
    if (rest >= 28 + l) {
      month = 3;
      rest -= 28 + l;
      const double lengths[] = {31, 30, 31, 30, 31, 31, 30, 31, 30};
      for (int i = 0; i < 9 && rest >= lengths[i]; ++i) {
        rest -= lengths[i];
        ++month;
      }
    }
  }
  return year * 10000 + month * 100 + rest + 1;
}

}  // namespace reference
