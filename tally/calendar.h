// Calendar arithmetic of rostrix: YYYYMMDD dates held as whole-number doubles,
// day serials counted from 1900-01-01 (serial 0), weekdays 1 (Sunday) .. 7 (Saturday).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tally {

// The three parts of a YYYYMMDD date, each a whole-number double.
struct DateParts {
  double year;
  double month;
  double day;
};

// Splits date the way every calendar routine does, with products and differences
// taken in double precision before the floor.
DateParts split_date(double date);

// 1.0 for a leap year of the Gregorian rule, else 0.0; y is a whole-number double
// below 2^63 in magnitude.
double leap_flag(double y);

// The message that the date's first failing check prints, or nothing when the date
// passes. Accepts 31 April and 30 or 31 February of a leap year, as the tool always has.
std::optional<std::string> date_check_message(double date);

// Day serial of date. A date that fails a check prints its message to standard output
// and ends the program abnormally (status 3); the routine then never returns.
double calcdayx(double date);

// Weekday number of date: 1 Sunday, 2 Monday, ... 7 Saturday. Ends the program like
// calcdayx for a date that fails a check.
int weekdayno(std::int32_t date);

// The YYYYMMDD date n days after date, for results before the year 10^12. A result
// before 1900-01-01 is not a date (19000101 + the negative rest), exactly as the
// year-by-year walk gave it.
double calcdate(double date, double n);

// The two halves of calcdate and weekdayno, for a caller that knows a date's serial:
// the YYYYMMDD date of a serial, and the weekday number of a serial.
double date_of_serial(double serial);
int weekday_of_serial(double serial);

// Three-letter weekday name of weekday number w (1..7).
const char* weekday_name(int w);

}  // namespace tally
