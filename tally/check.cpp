#include "check.h"

#include <utility>

#include "calendar.h"
#include "columns.h"
#include "format.h"
#include "language.h"
#include "schedule_reader.h"
#include "tally.h"
#include "texts.h"

namespace tally {
namespace {

// Where the days break the order a run keeps: a date before the one above it, a gap, a
// second working-day code, a marker given a date twice, a date the calendar rejects.
// Every date is taken, as if the range held them all.
class OrderCheck {
 public:
  // The slip of a day record that breaks the order, or none.
  std::optional<Slip> take(const DayRecord& day) {
    const std::int32_t d = day.date;
    if (date_check_message(d)) {
      if (d == last_rejected_) return std::nullopt;
      last_rejected_ = d;
      return Slip{&text::kCheckNotADate, d};
    }
    std::optional<Slip> why;
    if (order_.started() && d < order_.previous()) {
      header_ = missing_header(order_.previous(), d);
      why = Slip{header_.empty() ? &text::kCheckOutOfOrder : &text::kCheckHeaderMissing, 0};
      order_.restart(d);
    } else if (order_.step(d) == DayOrder::Step::kGap) {
      gap_from_ = order_.previous();
      why = Slip{&text::kCheckGap, d};
      order_.restart(d);
    }
    if (d != marked_date_) {
      marked_date_ = d;
      markers_ = 0;
    }
    if (!day.has_code || day.code_index < 0) return why;
    if (kTypeCodes[day.code_index].status) {
      if (!order_.add_status() && !why) why = Slip{&text::kCheckTwoStatus, d};
    } else {
      const unsigned bit = 1u << day.code_index;
      if ((markers_ & bit) && !why) why = Slip{&text::kCheckRepeatedMarker, day.code_index};
      markers_ |= bit;
    }
    return why;
  }
  std::int32_t gap_from() const { return gap_from_; }
  std::int32_t date() const { return order_.previous(); }
  const std::string& header() const { return header_; }

 private:
  DayOrder order_;
  std::int32_t last_rejected_ = 0;
  std::int32_t gap_from_ = 0;
  std::string header_;  // what a date before the one above it lacks
  std::int32_t marked_date_ = 0;
  unsigned markers_ = 0;  // the markers that date has, a bit each
};

std::string words(const Slip& slip, const OrderCheck* order) {
  const char* form = say(slip.reason->check);
  if (slip.reason == &text::kCheckLongLine)
    return format(form, say(kind_name(static_cast<LineKind>(slip.value))));
  if (slip.reason == &text::kCheckGap) return format(form, static_cast<int>(slip.value), order->gap_from());
  if (slip.reason == &text::kCheckHeaderMissing) return format(form, order->header().c_str());
  if (slip.reason == &text::kCheckRepeatedMarker) {
    char code[5];
    copyfield(code, kTypeCodes[slip.value].bytes, 4);
    return format(form, code, order->date());
  }
  if (slip.reason == &text::kCheckYearDigits || slip.reason == &text::kCheckDayDigits ||
      slip.reason == &text::kCheckTwoStatus ||
      slip.reason == &text::kCheckNotADate)
    return format(form, static_cast<int>(slip.value));
  if (slip.reason == &text::kCheckUnreadable || slip.reason == &text::kCheckInvisible ||
      slip.reason == &text::kCheckTextEnd)
    return format(form, slip.value);
  return form;
}

}  // namespace

CheckSummary check_schedule(std::FILE* file, const std::function<void(const Finding&)>& found) {
  CheckSummary summary;
  ScheduleReader reader(file);
  OrderCheck order;
  bool utf16_without_mark = false;
  bool year_seen = false;
  std::int64_t line_found = 0;  // the line of the findings below
  std::vector<const text::Reason*> reasons_found;
  for (;;) {
    const ScheduleEvent e = reader.next();
    if (e.kind == ScheduleEvent::kEnd || e.kind == ScheduleEvent::kReadError) break;
    const LineFacts& facts = *e.facts;
    if (facts.part == 0) {
      switch (facts.encoding) {
        case LineEncoding::kUtf8: ++summary.utf8_lines; break;
        case LineEncoding::kCp932: ++summary.cp932_lines; break;
        case LineEncoding::kEucJp: ++summary.euc_lines; break;
        case LineEncoding::kIso2022Jp: ++summary.jis_lines; break;
        default: break;
      }
    }
    std::string_view shown = e.line;
    if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    if (facts.file_line != line_found) {
      line_found = facts.file_line;
      reasons_found.clear();
    }
    // A line longer than a read is one line: each reason is named once for it.
    auto find = [&](const Slip& slip) {
      for (const text::Reason* r : reasons_found)
        if (r == slip.reason) return;
      reasons_found.push_back(slip.reason);
      found({facts.file_line, slip.reason, words(slip, &order), std::string(shown)});
    };
    for (const Slip& slip : reader.slips()) {
      if (slip.reason == &text::kCheckUtf16NoMark) utf16_without_mark = true;
      // Every line of such a file holds zero bytes: the file's finding says it once.
      if (utf16_without_mark && slip.reason == &text::kCheckZeroByte) continue;
      find(slip);
    }
    if (e.kind == ScheduleEvent::kDay) {
      if (const std::optional<Slip> slip = order.take(e.day)) find(*slip);
    }
    year_seen = reader.year_seen();
  }
  summary.mark = reader.lines().mark();
  summary.read_error = reader.lines().failed();
  if (const auto end = reader.lines().text_end(); end && end->hides_text) {
    const Slip slip{&text::kCheckTextEnd, end->lines_after};
    found({end->line, slip.reason, words(slip, &order), {}});
  }
  if (!year_seen && !summary.read_error && !utf16_without_mark)
    found({0, &text::kCheckNoYear, say(text::kCheckNoYear.check), {}});
  return summary;
}

CheckResult check_schedule(std::FILE* file) {
  CheckResult result;
  result.summary = check_schedule(file, [&](const Finding& f) { result.findings.push_back(f); });
  return result;
}

namespace {

// A finding too long for a line, in two: its reason folded, and the schedule's line
// after it whole, never broken at a blank of its own (its blanks may be what is
// found), beside the reason's end or on a line of its own, cut with "..." where the
// line cannot hold it. head ends in ": ".
std::string folded_finding(std::string_view head, std::string_view line) {
  std::string out = fold(head.substr(0, head.size() - 1), kColumns, 2);  // up to the colon
  const std::size_t last = out.rfind('\n');
  const std::string_view last_line = last == std::string::npos ? std::string_view(out) : std::string_view(out).substr(last + 1);
  std::string beside = std::string(last_line) + " ";
  beside.append(line);
  if (columns(beside) <= kColumns || last != std::string::npos) {
    out.resize(out.size() - last_line.size());
    out += fold(beside, kColumns, 1);
    return out;
  }
  std::string below = "  ";
  below.append(line);
  out += '\n';
  out += fold(below, kColumns, 1);
  return out;
}

}  // namespace

void CheckReport::take(const Finding& f) {
  ++found_;
  Folded& folded = by_reason_[f.reason];
  if (++folded.count == 1) folded.first_line = f.line_number;
  if (folded.count > kShownPerReason) return;
  if (f.line_number == 0) {
    write_(fold(format(text::kCheckFileFinding, f.text.c_str())));
    return;
  }
  std::string out = format(text::kCheckFinding, static_cast<long long>(f.line_number), f.text.c_str());
  out += f.line;
  if (columns(out) > kColumns) out = folded_finding(out.substr(0, out.size() - f.line.size()), f.line);
  // A finding of no line's text (where a 0x1A byte ends the text) ends at its reason.
  if (f.line.empty()) out.resize(out.size() - 2);
  out += '\n';
  write_(out);
}

void CheckReport::finish(const CheckSummary& s) {
  for (const auto& [reason, folded] : by_reason_) {
    if (folded.count <= kShownPerReason) continue;
    write_(fold(format(say(text::kCheckMoreLikeIt), static_cast<long long>(folded.count - kShownPerReason),
                       static_cast<long long>(folded.first_line), say(reason->brief))));
  }
  const bool utf8_mark = s.mark == FileMark::kUtf8;
  const std::int64_t kinds = (s.utf8_lines > 0) + (s.cp932_lines > 0) + (s.euc_lines > 0) + (s.jis_lines > 0);
  if (s.mark == FileMark::kUtf16Le) {
    write_(format(say(text::kCheckReadAs), say(text::kReadUtf16Le)));
  } else if (s.mark == FileMark::kUtf16Be) {
    write_(format(say(text::kCheckReadAs), say(text::kReadUtf16Be)));
  } else if (kinds > 1 || s.euc_lines > 0 || s.jis_lines > 0) {
    std::string counts;
    const std::pair<std::int64_t, const char*> kCounts[] = {
        {s.utf8_lines, "UTF-8"}, {s.cp932_lines, "CP932"}, {s.euc_lines, "EUC-JP"}, {s.jis_lines, "ISO-2022-JP"}};
    for (const auto& [n, name] : kCounts) {
      if (n == 0) continue;
      if (!counts.empty()) counts += say(text::kDatesJoin);
      counts += format(say(text::kCheckLinesAs), static_cast<long long>(n), name);
    }
    write_(fold(format(say(text::kCheckReadLineByLine), utf8_mark ? say(text::kCheckAfterUtf8Mark) : "",
                       counts.c_str())));
  } else if (s.cp932_lines > 0) {
    write_(format(say(text::kCheckReadAs), utf8_mark ? say(text::kReadCp932AfterMark) : "CP932"));
  } else if (s.utf8_lines > 0 || utf8_mark) {
    write_(format(say(text::kCheckReadAs), utf8_mark ? say(text::kReadUtf8WithMark) : "UTF-8"));
  } else {
    write_(format(say(text::kCheckReadAs), say(text::kReadAscii)));
  }
  if (found_ == 0) write_(say(text::kCheckNothingFound));
}

std::string format_check(const CheckResult& result) {
  std::string out;
  CheckReport report([&](const std::string& text) { out += text; });
  for (const Finding& f : result.findings) report.take(f);
  report.finish(result.summary);
  return out;
}

}  // namespace tally
