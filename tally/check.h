// rostrix --check: what the schedule reader says of each line it did not read as it
// looks (two spaces after the day, a lowercase code, a continuation line indented by two
// spaces, a byte that is neither CP932 nor UTF-8, a 0x1A byte that ends the text early),
// and where the days break the order a run needs, so that a user whose report shows
// zeros, or who was sent here by a stop or the run's account, can find the line at
// fault. Findings are given as they are found: a check holds no more than one line,
// however long the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "messages.h"
#include "source_text.h"

namespace tally {

struct Finding {
  std::int64_t line_number;      // the line's number in the file; 0: the file as a whole
  const text::Reason* reason;
  std::string text;              // the reason in words, in the language chosen
  std::string line;              // the line as read, without its line feed
};

// How the file was read.
struct CheckSummary {
  FileMark mark = FileMark::kNone;
  std::int64_t utf8_lines = 0;   // lines read as UTF-8
  std::int64_t cp932_lines = 0;  // lines beyond ASCII read as CP932
  std::int64_t euc_lines = 0;    // lines read as EUC-JP
  std::int64_t jis_lines = 0;    // lines read as ISO-2022-JP
  bool read_error = false;
};

// Reads the whole schedule as the tally would, and gives each line at fault to found,
// in order.
CheckSummary check_schedule(std::FILE* file, const std::function<void(const Finding&)>& found);

// All of it at once, for a caller that wants the findings together.
struct CheckResult {
  CheckSummary summary;
  std::vector<Finding> findings;
};
CheckResult check_schedule(std::FILE* file);

// The check's report, as printed, a finding at a time: a line for each finding, where
// a reason's findings after the first few are folded into one line at the end; then
// how the file was read, and a line saying that nothing was found if so.
class CheckReport {
 public:
  explicit CheckReport(std::function<void(const std::string&)> write) : write_(std::move(write)) {}
  void take(const Finding& finding);
  void finish(const CheckSummary& summary);
  bool found_any() const { return found_ > 0; }

  static constexpr std::int64_t kShownPerReason = 3;

 private:
  struct Folded {
    std::int64_t count = 0;
    std::int64_t first_line = 0;
  };
  std::function<void(const std::string&)> write_;
  std::int64_t found_ = 0;
  std::map<const text::Reason*, Folded> by_reason_;  // one entry per reason: bounded
};

// The whole report of a result, as one text.
std::string format_check(const CheckResult& result);

}  // namespace tally
