#include "account.h"

#include "format.h"
#include "language.h"
#include "tally.h"
#include "texts.h"

namespace tally {

void Account::note(Noted& into, std::int64_t file_line, const text::Reason* reason) {
  if (file_line == noted_line_) return;
  noted_line_ = file_line;
  if (into.count++ == 0) {
    into.first_line = file_line;
    into.first = reason;
  }
}

void Account::commit(Noted& from) {
  if (from.count == 0) return;
  if (counted_.count == 0 || from.first_line < counted_.first_line) {
    counted_.first_line = from.first_line;
    counted_.first = from.first;
  }
  counted_.count += from.count;
  from = Noted{};
}

void Account::take_line(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& e) {
  const text::Reason* why = nullptr;
  for (const Slip& slip : slips) {
    if (slip.reason == &text::kCheckYearDigits && year_line_ == 0) {
      year_line_ = file_line;
      year_ = slip.value;
    }
    if (!why && slip.reason->account) why = slip.reason;
  }
  if (e.kind != ScheduleEvent::kDay) {
    if (why) note(outside_ ? beyond_ : margin_, file_line, why);
    return;
  }
  const DayRecord& day = e.day;
  const std::int32_t d = day.date;
  if (d >= start_ && d <= end_) {
    // A day of the range: what waited since its days went on lay inside it.
    if (started_ && d < last_) {
      why = missing_header(last_, d).empty() ? &text::kCheckOutOfOrder : &text::kCheckHeaderMissing;
    } else {
      if (!started_ || d != last_) markers_ = 0;
      const unsigned bit = day.has_code && day.code_index >= kFirstMarker ? 1u << day.code_index : 0;
      if (markers_ & bit) why = &text::kCheckRepeatedMarker;
      markers_ |= bit;
    }
    commit(margin_);
    commit(beyond_);
    started_ = true;
    outside_ = false;
    last_ = d;
    last_line_ = file_line;
    if (why) {
      note(counted_, file_line, why);
    }
    return;
  }
  if (!started_) {
    if (day.continuation) return;
    if (d < start_) {
      // A day before the range: what came before it was not meant for the range.
      margin_ = Noted{};
      beyond_ = Noted{};
      outside_ = false;
    } else if (!outside_) {
      // The first day after END: the range's place lay before it.
      commit(margin_);
      outside_ = true;
    }
    return;
  }
  // A day out of the range after its days: inside the range if a day of it follows.
  // Right after the range's last day, a day that a missing month header or year line
  // moved before it explains why the days end there: told in any case.
  const bool moved = !outside_ && d < last_ && !missing_header(last_, d).empty();
  outside_ = true;
  if (moved) {
    note(margin_, file_line, &text::kCheckHeaderMissing);
  } else {
    note(beyond_, file_line, d > end_ ? &text::kRunAfterEnd : &text::kRunBeforeStart);
  }
}

void Account::text_ended(std::int64_t file_line) {
  note(outside_ ? beyond_ : margin_, file_line, &text::kCheckTextEnd);
}

std::string Account::close(const Counts* report) {
  commit(margin_);
  beyond_ = Noted{};
  std::string out;
  if (counted_.count == 1) {
    out = format(say(text::kAccountOne), static_cast<long long>(counted_.first_line), say(counted_.first->brief));
  } else if (counted_.count > 1) {
    out = format(say(text::kAccountMore), static_cast<long long>(counted_.first_line),
                 say(counted_.first->brief), static_cast<long long>(counted_.count - 1));
  }
  // The year line governs every date after it: named where it comes before the range's
  // last day, or where no day of the range was read at all.
  if (year_line_ != 0 && !(counted_.count > 0 && counted_.first_line == year_line_) &&
      (!started_ || year_line_ < last_line_))
    out += format(say(text::kYearNote), static_cast<long long>(year_line_), static_cast<int>(year_));
  if (report && counted_.count == 0) {
    using N = long long;
    if (report->office > report->elapsed) {
      out += format(say(text::kImpossibleCount), text::kOffice, N{report->office}, N{report->elapsed});
    } else if (report->closure > report->elapsed) {
      out += format(say(text::kImpossibleCount), text::kClosure, N{report->closure}, N{report->elapsed});
    }
  }
  return out;
}

}  // namespace tally
