// rostrix --check: what the schedule reader says of each line it did not read as it
// looks (two spaces after the day, a lowercase code, a continuation line indented by two
// spaces, a byte that is neither CP932 nor UTF-8, a 0x1A byte that ends the text early),
// and where the days break the order a run needs, so that a user whose report shows
// zeros, or who was sent here by a stop or a note, can find the line at fault.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "source_text.h"

namespace tally {

struct Finding {
  std::int64_t line_number;  // the line's number in the file; 0: the file as a whole
  std::string reason;
  std::string line;          // the line as read, without its line feed
};

struct CheckResult {
  FileMark mark = FileMark::kNone;
  std::int64_t utf8_lines = 0;   // lines read as UTF-8
  std::int64_t cp932_lines = 0;  // lines beyond ASCII read as CP932
  bool read_error = false;
  std::vector<Finding> findings;
};

// Reads the whole schedule as the tally would, and lists each line at fault, in order.
CheckResult check_schedule(std::FILE* file);

// The check's report, as printed: how the file was read, then a line for each finding
// or a line saying that none was found.
std::string format_check(const CheckResult& result);

}  // namespace tally
