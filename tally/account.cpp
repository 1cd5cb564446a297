#include "account.h"

#include "format.h"
#include "language.h"

namespace tally {

void Account::note(std::int64_t file_line, const text::Reason* reason, bool pending) {
  if (pending) {
    if (pending_++ == 0) {
      pending_line_ = file_line;
      pending_reason_ = reason;
    }
    return;
  }
  if (count_++ == 0) {
    first_line_ = file_line;
    first_reason_ = reason;
  }
}

void Account::commit() {
  if (pending_ == 0) return;
  if (count_ == 0 || pending_line_ < first_line_) {
    first_line_ = pending_line_;
    first_reason_ = pending_reason_;
  }
  count_ += pending_;
  pending_ = 0;
}

void Account::take_line(std::int64_t file_line, const std::vector<Slip>& slips, const ScheduleEvent& e) {
  if (past_end_) return;
  bool in_range = false;
  if (e.kind == ScheduleEvent::kDay) {
    const std::int32_t d = e.day.date;
    if (d < start_) {
      // A day before the range: what came before it was not meant for the range.
      if (!e.day.continuation) pending_ = 0;
      return;
    }
    if (d > end_) {
      commit();
      past_end_ = true;
      return;
    }
    commit();
    in_range = true;
  }
  for (const Slip& slip : slips) {
    if (!slip.reason->account) continue;
    note(file_line, slip.reason, !in_range);
    return;
  }
}

void Account::text_ended(std::int64_t file_line) {
  if (!past_end_) note(file_line, &text::kCheckTextEnd, true);
}

std::string Account::close() {
  if (!past_end_) commit();
  if (count_ == 0) return {};
  const char* why = say(first_reason_->brief);
  if (count_ == 1) return format(say(text::kAccountOne), static_cast<long long>(first_line_), why);
  return format(say(text::kAccountMore), static_cast<long long>(first_line_), why,
                static_cast<long long>(count_ - 1));
}

}  // namespace tally
