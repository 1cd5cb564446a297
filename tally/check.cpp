#include "check.h"

#include <cstring>

#include "calendar.h"
#include "format.h"
#include "schedule_reader.h"
#include "tally.h"
#include "texts.h"

namespace tally {
namespace {

// Where the days break the order a run keeps: a date before the one above it, a gap, a
// second working-day code, a date the calendar rejects. Every date is taken, as if the
// range held them all.
class OrderCheck {
 public:
  // The reason a day record breaks the order, or "".
  std::string take(const DayRecord& day) {
    const std::int32_t d = day.date;
    if (date_check_message(d)) {
      if (d == last_rejected_) return {};
      last_rejected_ = d;
      return format(text::kCheckNotADate, d);
    }
    std::string why;
    bool same_day = false;
    if (order_.started() && d < order_.previous()) {
      why = text::kCheckOutOfOrder;
      order_.restart(d);
    } else {
      switch (order_.step(d)) {
        case DayOrder::Step::kGap:
          why = format(text::kCheckGap, d, order_.previous());
          order_.restart(d);
          break;
        case DayOrder::Step::kSameDay:
          same_day = true;
          break;
        default:
          break;
      }
    }
    if (day.has_code && day.code_index >= 0 && kTypeCodes[day.code_index].status &&
        !order_.add_status())
      return why.empty() ? format(text::kCheckTwoStatus, d) : why;
    if (why.empty() && same_day && !day.continuation) why = text::kCheckTwice;
    return why;
  }

 private:
  DayOrder order_;
  std::int32_t last_rejected_ = 0;
};

}  // namespace

CheckResult check_schedule(std::FILE* file) {
  CheckResult result;
  ScheduleReader reader(file, /*explain=*/true);
  OrderCheck order;
  bool utf16_without_mark = false;
  for (;;) {
    const ScheduleEvent e = reader.next();
    if (e.kind == ScheduleEvent::kEnd || e.kind == ScheduleEvent::kReadError) break;
    const LineFacts& facts = *e.facts;
    if (facts.part == 0 && facts.encoding == LineEncoding::kUtf8) ++result.utf8_lines;
    if (facts.part == 0 && facts.encoding == LineEncoding::kCp932) ++result.cp932_lines;
    std::string_view shown = e.line;
    if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    auto find = [&](std::string reason) {
      result.findings.push_back({facts.file_line, std::move(reason), std::string(shown)});
    };
    for (const std::string& slip : reader.slips()) {
      if (slip == text::kCheckUtf16NoMark) utf16_without_mark = true;
      // Every line of such a file holds zero bytes: the file's finding says it once.
      if (utf16_without_mark && slip == text::kCheckZeroByte) continue;
      find(slip);
    }
    if (e.kind == ScheduleEvent::kDay) {
      std::string why = order.take(e.day);
      if (!why.empty()) find(std::move(why));
    }
  }
  result.mark = reader.lines().mark();
  result.read_error = reader.lines().failed();
  if (const auto end = reader.lines().text_end())
    result.findings.push_back(
        {end->line, format(text::kCheckTextEnd, static_cast<long long>(end->lines_after)), {}});
  if (!reader.year_seen() && !result.read_error && !utf16_without_mark)
    result.findings.push_back({0, text::kCheckNoYear, {}});
  return result;
}

std::string format_check(const CheckResult& result) {
  std::string out;
  const bool utf8_mark = result.mark == FileMark::kUtf8;
  if (result.mark == FileMark::kUtf16Le) {
    out += format(text::kCheckReadAs, "UTF-16 LE, by its byte-order mark");
  } else if (result.mark == FileMark::kUtf16Be) {
    out += format(text::kCheckReadAs, "UTF-16 BE, by its byte-order mark");
  } else if (result.utf8_lines > 0 && result.cp932_lines > 0) {
    out += format(text::kCheckReadLineByLine, utf8_mark ? text::kCheckAfterUtf8Mark : "",
                  static_cast<long long>(result.utf8_lines), static_cast<long long>(result.cp932_lines));
  } else if (result.cp932_lines > 0) {
    out += format(text::kCheckReadAs, utf8_mark ? "CP932, after a UTF-8 byte-order mark" : "CP932");
  } else if (result.utf8_lines > 0 || utf8_mark) {
    out += format(text::kCheckReadAs, utf8_mark ? "UTF-8 with a byte-order mark" : "UTF-8");
  } else {
    out += format(text::kCheckReadAs, "ASCII, the same in CP932 and UTF-8");
  }
  for (const Finding& f : result.findings) {
    if (f.line_number == 0) {
      out += format(text::kCheckFileFinding, f.reason.c_str());
      continue;
    }
    out += format(text::kCheckFinding, static_cast<long long>(f.line_number), f.reason.c_str());
    // A finding of no line's text (where a 0x1A byte ends the text) ends at its reason.
    if (f.line.empty()) out.resize(out.size() - 2);
    out += f.line;
    out += '\n';
  }
  if (result.findings.empty()) out += text::kCheckNothingFound;
  return out;
}

}  // namespace tally
