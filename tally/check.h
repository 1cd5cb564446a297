// rostrix --check: the lines of a schedule that the tally ignores, or reads otherwise
// than they look to a person (two spaces after the day, a lowercase code, a
// continuation line indented by two spaces, a last line without a line end), so that a
// user whose report shows zeros can find the line at fault.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "source_text.h"

namespace tally {

struct Finding {
  std::int64_t line_number;  // 0: the file as a whole
  const char* reason;        // one of text::kCheck...
  std::string line;          // the line as read, without its line feed
};

struct CheckResult {
  SourceEncoding encoding = SourceEncoding::kCp932;
  bool read_error = false;
  std::vector<Finding> findings;
};

// Reads the whole schedule as the tally would, and lists each line at fault, in order.
CheckResult check_schedule(std::FILE* file);

// The check's report, as printed: a line for each finding, or a line saying that none
// was found; a first line naming the encoding when the file was not CP932.
std::string format_check(const CheckResult& result);

}  // namespace tally
