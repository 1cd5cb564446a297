#include "tally.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "calendar.h"
#include "conmsg.h"
#include "console/console.h"
#include "texts.h"

namespace tally {
namespace {

constexpr char kUsage[] = "Ex. rostrix start(YYYYMMDD),end(YYYYMMDD)\n";
constexpr char kScheduleFile[] = "SCHEDULE.txt";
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

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  int length = std::snprintf(nullptr, 0, fmt, args...);
  std::string text(length, '\0');
  std::snprintf(&text[0], text.size() + 1, fmt, args...);
  return text;
}

struct CodeInfo {
  const char* bytes;
  int Counts::*count;
  bool status;
};

constexpr CodeInfo kCodes[] = {
    {"WORK", &Counts::work, true},
    {"NOWK", &Counts::nowk, true},
    {"EXWK", &Counts::exwk, true},
    {text::kLeave, &Counts::leave, true},
    {text::kClosure, &Counts::closure, false},
    {text::kOffice, &Counts::office, false},
};

}  // namespace

std::optional<Range> parse_range(const char* argument) {
  Range r;
  const char* p = argument;
  if (!scan_int(p, r.start) || *p++ != ',' || !scan_int(p, r.end)) return std::nullopt;
  return r;
}

std::string format_report(const Counts& c) {
  int worked = c.work + c.exwk;
  int total = c.work + c.nowk + c.leave;
  double rate = 0;
  double remaining = 0;
  if (total != 0) {
    rate = static_cast<double>(worked + c.leave) / static_cast<double>(total);
    if (rate > kReferenceRate) remaining = (rate - kReferenceRate) * total;
  }
  return format(text::kReportCounts, worked, c.nowk, c.leave, c.exwk, total) +
         format(text::kReportFormula, worked, c.leave, total) +
         format(text::kReportRate, rate * 100, kReferencePercent, remaining) +
         format(text::kReportDays, c.elapsed, c.office, c.closure);
}

bool Tally::year_check(int file_year) {
  if (range_.start / 10000 < file_year) {
    conmsg(text::kYearError, range_.start, file_year);
    return false;
  }
  return true;
}

bool Tally::take(const DayRecord& day) {
  const std::int32_t d = day.date;
  if (d < range_.start || d > range_.end) return true;
  if (first_day_) {
    first_day_ = false;
    ++counts_.elapsed;
    day_status_count_ = 0;
  } else if (d != previous_) {
    if (calcdate(previous_, 1) != static_cast<double>(d)) {
      conmsg(text::kGap, previous_, d);
      return false;
    }
    ++counts_.elapsed;
    day_status_count_ = 0;
  }
  if (!day.has_code) {
    previous_ = d;
    return true;
  }
  bool listed = false;
  for (const CodeInfo& code : kCodes) {
    if (std::memcmp(day.code, code.bytes, 4) != 0) continue;
    ++(counts_.*code.count);
    if (code.status) ++day_status_count_;
    listed = true;
  }
  if (day_status_count_ > 1) {
    conmsg(text::kDoubleStatus, d);
    return false;
  }
  if (listed) {
    char code[5];
    copyfield(code, day.code, 4);
    platform::write_stdout(format("%8d %s %s\n", d, weekday_name(weekdayno(d)), code));
  }
  previous_ = d;
  return true;
}

int run(int argc, const char* const* argv) {
  if (argc < 2) {
    conmsg(kUsage);
    return 1;
  }
  std::optional<Range> range = parse_range(argv[1]);
  if (!range) {
    conmsg(kUsage);
    return 1;
  }
  // Read in binary with the text-mode rules applied by LineReader, alike on every system.
  std::FILE* file = std::fopen(kScheduleFile, "rb");
  if (!file) {
    conmsg("SCHEDULE.txt open error");
    return 1;
  }
  Tally tally(*range);
  ScheduleReader reader(file);
  bool go_on = true;
  for (;;) {
    ScheduleEvent e = reader.next();
    if (e.kind == ScheduleEvent::kEnd) break;
    if (e.kind == ScheduleEvent::kFileYear) {
      go_on = tally.year_check(e.file_year);
    } else if (e.kind == ScheduleEvent::kDay) {
      go_on = tally.take(e.day);
    } else if (e.kind == ScheduleEvent::kDayTooLow || e.kind == ScheduleEvent::kDayTooHigh) {
      std::string line(e.line);
      conmsg(e.kind == ScheduleEvent::kDayTooLow ? "date error LINE %d %s\n"
                                                 : "date errorLINE %d %s\n",
             e.line_number, line.c_str());
      go_on = false;
    }
    if (!go_on) break;
  }
  std::fclose(file);
  if (!go_on) return 1;
  if (!tally.any_day_in_range()) {
    conmsg(text::kNoDayInRange);
    return 1;
  }
  platform::write_stdout(format_report(tally.counts()));
  return 0;
}

}  // namespace tally
