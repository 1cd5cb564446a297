// The working-day tally: the range from the command line, the checks and counts over
// the day records in range, the listing and the four-line report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "schedule_reader.h"

namespace tally {

struct Range {
  std::int32_t start;
  std::int32_t end;
};

// Reads "START,END" as the pattern "%d,%d" would, but only accepts two numbers that
// both fit in 32 bits; anything else gives no range.
std::optional<Range> parse_range(const char* argument);

// 64-bit: a schedule of more than 2^31 lines (a stream of some 17 GB) still counts
// exactly.
struct Counts {
  std::int64_t work = 0, nowk = 0, exwk = 0, leave = 0, closure = 0, office = 0;
  std::int64_t elapsed = 0;
  // Days that carried a code the tally counts; 0 when every code was missed.
  std::int64_t counted() const { return work + nowk + exwk + leave + closure + office; }
};

// The four report lines (line 2 without its line feed, so lines 2 and 3 share one
// output line). A working rate not above 3/5, or a total of 0, shows 0.00 where no
// value was worked out.
std::string format_report(const Counts& counts);

// The order the days of a schedule keep: each new date is the day after the date before
// it (a date may come again, to give it another code), and a date has at most one
// working-day category.
class DayOrder {
 public:
  enum class Step { kFirstDay, kNextDay, kSameDay, kGap };
  // The next record's date. A date the calendar rejects, after the first, ends the
  // program (calcdayx).
  Step step(std::int32_t date);
  // The day serial of the current date (calcdayx, which ends the program for a date the
  // calendar rejects). Known without the calendar once the date followed its day before.
  double serial();
  // A status code for the current date: false when it is its second.
  bool add_status() { return ++statuses_ <= 1; }
  bool started() const { return started_; }
  std::int32_t previous() const { return previous_; }
  // The order starts again from date (--check goes on past a gap).
  void restart(std::int32_t date) {
    started_ = true;
    previous_ = date;
    statuses_ = 0;
    serial_known_ = false;
  }

 private:
  bool started_ = false;
  std::int32_t previous_ = 0;
  int statuses_ = 0;
  // A long tally spends most of its time in the calendar: each date's serial is worked
  // out once, and the next day's from it.
  bool serial_known_ = false;
  double serial_ = 0;
};

// The day steps over the records of one run.
class Tally {
 public:
  explicit Tally(Range range) : range_(range) {}

  // False when the run must stop; the stop text has been sent to the console.
  bool year_check(int file_year);
  bool take(const DayRecord& day);

  bool any_day_in_range() const { return order_.started(); }
  // What stopped the run, after year_check or take gave false, or a read that failed.
  enum class Stop { kNone, kYear, kGap, kDoubleStatus, kReadError };
  Stop stop() const { return stop_; }
  void stop_on_read_error() { stop_ = Stop::kReadError; }
  // The file year that the year check took.
  int file_year() const { return file_year_; }
  // After a gap: the date that did not follow the last one.
  std::int32_t gap_to() const { return gap_to_; }
  const Counts& counts() const { return counts_; }
  // The first and the last date in range that the records gave.
  std::int32_t first_date() const { return first_date_; }
  std::int32_t last_date() const { return order_.previous(); }

 private:
  Range range_;
  Stop stop_ = Stop::kNone;
  int file_year_ = 0;
  std::int32_t gap_to_ = 0;
  Counts counts_;
  DayOrder order_;
  std::int32_t first_date_ = 0;
};

// What a report covers when its days do not reach START or END: "A-B" for each end not
// reached, joined; empty when the days cover the whole range.
std::string uncovered_dates(Range range, std::int32_t first, std::int32_t last);

// Whether date is a day of the calendar, from 19000101 to 99991231 (20250431 is not).
bool calendar_date(std::int32_t date);

// What a date before the day line above it most likely lacks above it: the month header
// ("APR") or the year line ("YEAR=2026") that would make it the day after previous; ""
// when none would.
std::string missing_header(std::int32_t previous, std::int32_t date);

// Reads the schedule from file and tallies range: the listing, then the report or
// the stop text. Gives 0 after the report, 1 after an orderly stop.
int tally_file(std::FILE* file, Range range);

// rostrix --check over SCHEDULE.txt in the current folder: 0 when every line is read as
// it looks, 1 otherwise.
int check_file();

// One whole run of rostrix over SCHEDULE.txt in the current folder (or --help,
// --version, --check). Gives the exit status: 0 after the report, 1 after an orderly
// stop. A date the calendar rejects
// ends the process with status 3 and does not return.
int run(int argc, const char* const* argv);

}  // namespace tally
