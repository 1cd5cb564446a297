#include "tally.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <limits>

#include "calendar.h"
#include "check.h"
#include "columns.h"
#include "conmsg.h"
#include "console/console.h"
#include "account.h"
#include "format.h"
#include "language.h"
#include "messages.h"
#include "texts.h"

namespace tally {
namespace {

constexpr double kReferenceRate = 0.6;
constexpr double kReferencePercent = 60.0;

// "%d" of scanf: white space, an optional sign, at least one digit. Fails on a number
// outside 32 bits, which scanf would leave undefined.
bool scan_int(const char*& p, std::int32_t& value) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  std::int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  std::int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Where each code of kTypeCodes is counted, in the same order.
constexpr std::int64_t Counts::*kCountOf[] = {&Counts::work,  &Counts::nowk,    &Counts::exwk,
                                              &Counts::leave, &Counts::closure, &Counts::office};
static_assert(std::size(kCountOf) == std::size(kTypeCodes));

// "%8d %s %s\n" of the date, its weekday name and the code, without printf: it is
// the one line printed per day, and printf's parsing took most of a long tally's time.
std::string_view listing_line(std::int32_t date, const char* weekday, const char* code) {
  static char line[64];  // 11 digits and sign at most, 3 + 4 bytes of names, 4 more
  char digits[12];
  char* end = std::to_chars(digits, digits + sizeof digits, date).ptr;
  const std::ptrdiff_t width = end - digits;
  char* p = std::fill_n(line, width < 8 ? 8 - width : 0, ' ');
  p = std::copy(digits, end, p);
  *p++ = ' ';
  for (const char* s = weekday; *s;) *p++ = *s++;
  *p++ = ' ';
  for (const char* s = code; *s;) *p++ = *s++;
  *p++ = '\n';
  return std::string_view(line, static_cast<std::size_t>(p - line));
}

}  // namespace

std::optional<Range> parse_range(const char* argument) {
  Range r;
  const char* p = argument;
  if (!scan_int(p, r.start) || *p++ != ',' || !scan_int(p, r.end)) return std::nullopt;
  return r;
}

std::string format_report(const Counts& c) {
  using N = long long;  // what "%lld" prints
  const N worked = c.work + c.exwk;
  const N total = c.work + c.nowk + c.leave;
  double rate = 0;
  double remaining = 0;
  if (total != 0) {
    rate = static_cast<double>(worked + c.leave) / static_cast<double>(total);
    if (rate > kReferenceRate) remaining = (rate - kReferenceRate) * static_cast<double>(total);
  }
  return format(text::kReportCounts, worked, N{c.nowk}, N{c.leave}, N{c.exwk}, total) +
         format(text::kReportFormula, worked, N{c.leave}, total) +
         format(text::kReportRate, rate * 100, kReferencePercent, remaining) +
         format(text::kReportDays, N{c.elapsed}, N{c.office}, N{c.closure});
}

bool Tally::year_check(int file_year) {
  file_year_ = file_year;
  if (range_.start / 10000 < file_year) {
    stop_ = Stop::kYear;
    conmsg(text::kYearError, range_.start, file_year);
    return false;
  }
  return true;
}

DayOrder::Step DayOrder::step(std::int32_t date) {
  if (!started_) {
    restart(date);
    return Step::kFirstDay;
  }
  if (date == previous_) return Step::kSameDay;
  // calcdate(previous, 1), from the serial when it is known.
  const double next_serial = serial() + 1;
  if (date_of_serial(next_serial) != static_cast<double>(date)) return Step::kGap;
  restart(date);
  serial_known_ = true;
  serial_ = next_serial;
  return Step::kNextDay;
}

double DayOrder::serial() {
  if (!serial_known_) {
    serial_ = calcdayx(previous_);
    serial_known_ = true;
  }
  return serial_;
}

bool Tally::take(const DayRecord& day) {
  const std::int32_t d = day.date;
  if (d < range_.start || d > range_.end) return true;
  switch (order_.step(d)) {
    case DayOrder::Step::kGap:
      stop_ = Stop::kGap;
      gap_to_ = d;
      conmsg(text::kGap, order_.previous(), d);
      return false;
    case DayOrder::Step::kFirstDay:
      first_date_ = d;
      [[fallthrough]];
    case DayOrder::Step::kNextDay:
      ++counts_.elapsed;
      break;
    case DayOrder::Step::kSameDay:
      break;
  }
  if (!day.has_code || day.code_index < 0) return true;
  ++(counts_.*kCountOf[day.code_index]);
  if (kTypeCodes[day.code_index].status && !order_.add_status()) {
    stop_ = Stop::kDoubleStatus;
    conmsg(text::kDoubleStatus, d);
    return false;
  }
  char code[5];
  copyfield(code, day.code, 4);
  platform::write_stdout(listing_line(d, weekday_name(weekday_of_serial(order_.serial())), code));
  return true;
}

namespace {

// A date moved by n days; a date the calendar rejects stays as it is.
std::int32_t step_date(std::int32_t date, int n) {
  if (date_check_message(date)) return date;
  return static_cast<std::int32_t>(calcdate(date, n));
}

}  // namespace

std::string uncovered_dates(Range range, std::int32_t first, std::int32_t last) {
  std::string missing;
  if (first > range.start) {
    const std::int32_t before = step_date(first, -1);
    if (before >= range.start) missing = format(say(text::kDates), range.start, before);
  }
  if (last < range.end) {
    const std::int32_t after = step_date(last, 1);
    if (after <= range.end) {
      if (!missing.empty()) missing += say(text::kDatesJoin);
      missing += format(say(text::kDates), after, range.end);
    }
  }
  return missing;
}

bool calendar_date(std::int32_t date) {
  if (date / 10000 > 9999 || date_check_message(date)) return false;
  // The calendar takes 31 April (as the day after 30 April); its next day is no day
  // later, where a day of the month's own is.
  return step_date(step_date(date, 1), -1) == date;
}

std::string missing_header(std::int32_t previous, std::int32_t date) {
  const std::int32_t next = step_date(previous, 1);
  if (next == previous || date >= previous || next % 100 != date % 100) return {};
  if (next / 100 % 100 != date / 100 % 100) return month_name(next / 100 % 100);
  if (next / 10000 != date / 10000) return format("YEAR=%d", next / 10000);
  return {};
}

namespace {

// What the run tells beside the design's texts, on standard error.
struct Told {
  std::int32_t file_first = 0, file_last = 0;  // the dates of the file's days
  std::int64_t year_line = 0;                   // the first year line's number
  int error = 0;                                // errno of a read that failed
};

// What the run says on standard error after its report or its stop: the account of the
// range's lines, then what the user most needs besides; each line within 80 columns.
void say_after(const Tally& tally, Range range, Account& account, bool stopped, bool reported,
               const Told& told) {
  std::string out = account.close(reported ? &tally.counts() : nullptr);
  const bool accounted = !out.empty();
  if (stopped) {
    const std::int32_t last = tally.last_date();
    switch (tally.stop()) {
      case Tally::Stop::kGap:
        // A gap stop's text ends without a line feed: a line of ours always follows it,
        // naming the missing day where the stop's two dates leave it in doubt.
        // (A date the calendar takes but does not hold, as 0431, has no plain next day.)
        if (accounted) break;
        if (tally.gap_to() > last && calendar_date(last)) {
          out += format(say(text::kGapHint), step_date(last, 1));
        } else {
          out += format(say(text::kGapNotFollowing), tally.gap_to(), last);
        }
        break;
      case Tally::Stop::kYear:
        out += format(say(text::kYearStopHint), range.start, tally.file_year(),
                      static_cast<long long>(told.year_line));
        break;
      case Tally::Stop::kReadError:
        out += format(say(text::kOpenReason), std::strerror(told.error != 0 ? told.error : EIO));
        break;
      default:
        break;
    }
  } else if (!tally.any_day_in_range()) {
    if (range.start > range.end) {
      out += format(say(text::kReversedRange), range.start, range.end);
    } else if (told.file_first != 0) {
      out += format(say(text::kFileDays), told.file_first, told.file_last);
    } else if (!accounted) {
      out += say(text::kNoDays);
    }
  } else {
    const std::string missing = uncovered_dates(range, tally.first_date(), tally.last_date());
    if (!missing.empty()) {
      out += format(say(text::kNotCovered), missing.c_str());
    } else if (tally.counts().counted() == 0 && !accounted) {
      out += say(text::kNothingCounted);
    }
  }
  if (!out.empty()) platform::write_stderr(fold(out));
}

}  // namespace

int tally_file(std::FILE* file, Range range) {
  Tally tally(range);
  ScheduleReader reader(file);
  Account account(range.start, range.end);
  Told told;
  for (;;) {
    ScheduleEvent e = reader.next();
    if (e.kind == ScheduleEvent::kReadError) {
      // Not the end of the file: a schedule that cannot be read is one that cannot be
      // opened (a folder of that name, say).
      told.error = errno;
      tally.stop_on_read_error();
      conmsg(text::kOpenError);
      say_after(tally, range, account, true, false, told);
      return 1;
    }
    if (e.kind == ScheduleEvent::kEnd) {
      if (const auto end = reader.lines().text_end(); end && end->hides_text)
        account.text_ended(end->line);
      const bool any = tally.any_day_in_range();
      if (!any) {
        conmsg(text::kNoDayInRange);
      } else {
        platform::write_stdout(format_report(tally.counts()));
      }
      say_after(tally, range, account, false, any, told);
      return any ? 0 : 1;
    }
    account.take(e.facts->file_line, reader.slips(), e);
    bool go_on = true;
    switch (e.kind) {
      case ScheduleEvent::kEnd:
      case ScheduleEvent::kReadError:
      case ScheduleEvent::kNothing:
        break;
      case ScheduleEvent::kFileYear:
        told.year_line = e.facts->file_line;
        go_on = tally.year_check(e.file_year);
        break;
      case ScheduleEvent::kDay:
        if (told.file_first == 0) told.file_first = e.day.date;
        told.file_last = e.day.date;
        go_on = tally.take(e.day);
        break;
      case ScheduleEvent::kDayTooLow:
      case ScheduleEvent::kDayTooHigh: {
        std::string line(e.line);
        const auto number = static_cast<long long>(e.line_number);
        if (e.kind == ScheduleEvent::kDayTooLow) {
          conmsg(text::kDayTooLow, number, line.c_str());
        } else {
          conmsg(text::kDayTooHigh, number, line.c_str());
        }
        go_on = false;
        break;
      }
    }
    if (!go_on) {
      say_after(tally, range, account, true, false, told);
      return 1;
    }
  }
}

namespace {

// The open error, and on standard error why the system refused the file.
int open_error(int error) {
  conmsg(text::kOpenError);
  platform::write_stderr(fold(format(say(text::kOpenReason), std::strerror(error))));
  return 1;
}

}  // namespace

int check_file() {
  std::FILE* file = std::fopen(text::kScheduleFile, "rb");
  if (!file) return open_error(errno);
  // Each finding goes out as it is found: the check holds one line at a time.
  CheckReport report([](const std::string& text) { platform::write_stdout_own(text); });
  const CheckSummary summary = check_schedule(file, [&](const Finding& f) { report.take(f); });
  const int error = errno;
  std::fclose(file);
  if (summary.read_error) return open_error(error != 0 ? error : EIO);
  report.finish(summary);
  return report.found_any() ? 1 : 0;
}

int run(int argc, const char* const* argv) {
  set_language(language_of(platform::user_locale()));
  // As GNU and Debian tools answer them: on standard output, status 0.
  const std::string_view first = argc < 2 ? std::string_view() : argv[1];
  if (first == "--help") {
    platform::write_stdout_own(say(text::kHelp));
    return 0;
  }
  if (first == "--version") {
    platform::write_stdout_own(format(text::kVersion, KNITROST_VERSION));
    return 0;
  }
  if (first == "--check") return check_file();
  std::optional<Range> range = argc < 2 ? std::nullopt : parse_range(argv[1]);
  if (!range) {
    conmsg(text::kUsage);
    return 1;
  }
  // START and END are compared as numbers, never as dates: one that no calendar holds
  // (20254016 for 20250416) takes other days than meant, and is named.
  const bool start_date = calendar_date(range->start), end_date = calendar_date(range->end);
  if (!start_date || !end_date) {
    platform::write_stderr(fold(!start_date && !end_date
                                    ? format(say(text::kBothNoDate), range->start, range->end)
                                : !start_date ? format(say(text::kStartNoDate), range->start)
                                              : format(say(text::kEndNoDate), range->end)));
  }
  // Read in binary with the text-mode rules applied by LineReader, alike on every system.
  std::FILE* file = std::fopen(text::kScheduleFile, "rb");
  if (!file) return open_error(errno);
  int status = tally_file(file, *range);
  std::fclose(file);
  return status;
}

}  // namespace tally
