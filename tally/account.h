// The run's own account of its range: every line from the last day before START to the
// first day after END that was not read as it looks (a code not counted, a byte read as
// '?', a line end or a character that hid a code) is counted, and the first is named,
// so that a report never changes in silence. The lines before START's day and after
// END's are the range's too: a day meant for the range that was not read as a day line
// lies there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schedule_reader.h"

namespace tally {

class Account {
 public:
  Account(std::int32_t start, std::int32_t end) : start_(start), end_(end) {}

  // Each line as the reader gave it, in order: its slips, and the day record it gave.
  void take(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& event) {
    // Most lines: read as they look, with nothing waiting.
    if (past_end_ || (slips.empty() && (event.kind != ScheduleEvent::kDay ||
                                        (pending_ == 0 && event.day.date >= start_ &&
                                         event.day.date <= end_))))
      return;
    take_line(file_line, slips, event);
  }
  // A 0x1A byte ended the text at file_line, with lines after it.
  void text_ended(std::int64_t file_line);

  // At the end of the run, the report's or a stop's: the line for standard error, or ""
  // when every line of the range was read as it looks.
  std::string close();
  std::int64_t lines() const { return count_; }

 private:
  void take_line(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& event);
  void note(std::int64_t file_line, const text::Reason* reason, bool pending);
  void commit();

  std::int32_t start_, end_;
  bool past_end_ = false;
  // Since the last day line before START: counted once a day of the range, or the end,
  // shows they were inside it.
  std::int64_t pending_ = 0;
  std::int64_t pending_line_ = 0;
  const text::Reason* pending_reason_ = nullptr;
  std::int64_t count_ = 0;
  std::int64_t first_line_ = 0;
  const text::Reason* first_reason_ = nullptr;
};

}  // namespace tally
