// The run's own account of its range, so that a report never changes in silence. The
// range is a stretch of the file: from its first day line dated in the range to its
// last, wherever the lines between them are dated. Every line there that is not read as
// it looks (a code not counted, a byte read as '?', a line end or a character that hid a
// code, a code after the code) is counted, and so is every day there dated out of order
// (before the day above it, after END, before START) and every marker given a date a
// second time; the first is named. A slip once noted stays counted. The lines between
// the last day line before the range and its first, and between its last and the first
// day line after it, are the range's too: a day meant for the range that was not read as
// a day line lies there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schedule_reader.h"

namespace tally {

struct Counts;

class Account {
 public:
  Account(std::int32_t start, std::int32_t end) : start_(start), end_(end) {}

  // Each line as the reader gave it, in order: its slips, and the event it gave.
  void take(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& event) {
    // Most lines: read as they look, and a day of the range in order with nothing waiting.
    if (slips.empty()) {
      if (event.kind != ScheduleEvent::kDay) return;
      const DayRecord& day = event.day;
      if (started_ && !outside_ && margin_.count == 0 && day.date >= last_ && day.date <= end_) {
        if (day.date != last_) {
          last_ = day.date;
          markers_ = 0;
        }
        last_line_ = file_line;
        if (!day.has_code || day.code_index < kFirstMarker) return;
        const unsigned bit = 1u << day.code_index;
        if ((markers_ & bit) == 0) {
          markers_ |= bit;
          return;
        }
      }
    }
    take_line(file_line, slips, event);
  }
  // A 0x1A byte ended the text at file_line, with lines after it.
  void text_ended(std::int64_t file_line);

  // At the end of the run, the report's (with its counts) or a stop's: the lines for
  // standard error, "" when every line of the range was read as it looks: the account,
  // the year line that is not what it looks where the account does not name it, and a
  // count that the days cannot hold (a guard: the account names its cause first).
  std::string close(const Counts* report = nullptr);

 private:
  static constexpr int kFirstMarker = 4;  // 臨休 and 出社 in kTypeCodes

  // Lines noted, and the first of them.
  struct Noted {
    std::int64_t count = 0;
    std::int64_t first_line = 0;
    const text::Reason* first = nullptr;
  };
  void take_line(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& event);
  void note(Noted& into, std::int64_t file_line, const text::Reason* reason);
  void commit(Noted& from);

  std::int32_t start_, end_;
  // The range's first day line has been read.
  bool started_ = false;
  // A day out of the range came after the range's days (or before them, above END).
  bool outside_ = false;
  // The latest date of the range, the line that gave it, and the markers it has.
  std::int32_t last_ = 0;
  std::int64_t last_line_ = 0;
  unsigned markers_ = 0;
  // Counted.
  Noted counted_;
  // Since the last day line: counted once a day of the range follows, or at the end.
  Noted margin_;
  // Since a day out of the range that followed the range's days: counted only once a
  // day of the range follows, which shows they lie inside it.
  Noted beyond_;
  std::int64_t noted_line_ = 0;  // a line counts once, whatever its parts and slips
  // The first year line whose year is not the four digits after YEAR=, and the year.
  std::int64_t year_line_ = 0;
  long long year_ = 0;
};

}  // namespace tally
