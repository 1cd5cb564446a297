#include "check.h"

#include <cstring>

#include "schedule_reader.h"
#include "texts.h"

namespace tally {
namespace {

bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The byte at offset i, or 0 past the end.
unsigned char at(const std::string& line, std::size_t i) {
  return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
}

bool starts_with(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

constexpr const char* kCodes[] = {text::kWork,    text::kNotWorked, text::kHolidayWork,
                                  text::kLeave,   text::kClosure,   text::kOffice};

// Whether the four bytes at offset are a code: exactly, or but for letter case.
bool is_code(const std::string& line, bool ignore_case, std::size_t offset = 3) {
  for (const char* code : kCodes) {
    // Only the Latin codes have a case: the second byte of a Japanese one may look
    // like a lowercase letter.
    const bool latin = static_cast<unsigned char>(code[0]) < 0x80;
    bool same = true;
    for (std::size_t i = 0; i < 4 && same; ++i) {
      const unsigned char c = at(line, offset + i);
      same = (ignore_case && latin ? upper(c) : c) == static_cast<unsigned char>(code[i]);
    }
    if (same) return true;
  }
  return false;
}

// Why a line the reader ignored was meant as something it is not; nullptr for a line
// that is rightly ignored (a blank line, a remark).
const char* why_ignored(const std::string& line, bool month_seen) {
  const unsigned char c0 = at(line, 0), c1 = at(line, 1), c2 = at(line, 2);
  static constexpr char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  for (std::size_t m = 0; m < 36; m += 3)
    if (upper(c0) == kMonths[m] && upper(c1) == kMonths[m + 1] && upper(c2) == kMonths[m + 2])
      return text::kCheckMonthHeader;
  if (digit(c0)) {
    if (!digit(c1)) return text::kCheckOneDigitDay;
    if (!month_seen) return text::kCheckBeforeMonth;
    if (c2 == '\t') return text::kCheckTabAfterDay;
    if (c2 == 0x81 && at(line, 3) == 0x40) return text::kCheckWideSpaceAfterDay;
    return text::kCheckNoSpaceAfterDay;
  }
  // A line that begins with two spaces or a full-width space is a remark; it is a
  // continuation line's indent gone wrong only when a code follows the indent.
  if (c0 == '\t') return is_code(line, true, 1) ? text::kCheckTab : nullptr;
  std::size_t indent = line.find_first_not_of(' ');
  if (starts_with(line, "\x81\x40")) indent = 2;
  if (indent == std::string::npos || indent == 0) return nullptr;
  if (is_code(line, true, indent)) return text::kCheckIndent;
  if (line[indent] == '\t' && is_code(line, true, indent + 1)) return text::kCheckTab;
  return nullptr;
}

}  // namespace

CheckResult check_schedule(std::FILE* file) {
  CheckResult result;
  LineReader lines(file);
  std::string_view read;
  std::int64_t number = 0;
  bool year_seen = false, month_seen = false, date_seen = false;
  std::int32_t year = 0, month = 0, last_date = 0;
  auto find = [&](const char* reason, const std::string& line) {
    result.findings.push_back({number, reason, line});
  };
  while (lines.next(read)) {
    ++number;
    // As the reader does: a zero byte ends what the line holds.
    std::string line(read.substr(0, std::min(read.size(), read.find('\0'))));
    const bool has_line_end = !line.empty() && line.back() == '\n';
    const std::string shown = has_line_end ? line.substr(0, line.size() - 1) : line;
    const Classified c = classify_line(line, year_seen, month_seen);
    switch (c.kind) {
      case LineKind::kFirstYear:
        year_seen = true;
        [[fallthrough]];
      case LineKind::kYear:
        year = c.value;
        break;
      case LineKind::kMonthHeader:
        month_seen = true;
        month = c.value;
        break;
      case LineKind::kDayTooLow:
      case LineKind::kDayTooHigh:
        find(text::kCheckDayRange, shown);
        break;
      case LineKind::kIgnored:
        if (!year_seen) {
          std::string upper_line;
          for (char ch : shown) upper_line += static_cast<char>(upper(static_cast<unsigned char>(ch)));
          if (upper_line.find("YEAR=") != std::string::npos) find(text::kCheckYearNotAtStart, shown);
        } else if (const char* why = why_ignored(shown, month_seen)) {
          find(why, shown);
        }
        break;
      case LineKind::kDayLine:
      case LineKind::kContinuation: {
        if (c.kind == LineKind::kDayLine) {
          const std::int32_t date = year * 10000 + month * 100 + c.value;
          if (date_seen && date == last_date) find(text::kCheckTwice, shown);
          if (date_seen && date < last_date) find(text::kCheckOutOfOrder, shown);
          date_seen = true;
          last_date = date;
        } else if (!date_seen) {
          find(text::kCheckBeforeDay, shown);
          break;
        }
        const bool code_ends = at(line, 7) == ' ' || at(line, 7) == '\n';
        if (is_code(line, false)) {
          if (!code_ends) find(has_line_end || line.size() > 7 ? text::kCheckCodeRunsOn : text::kCheckNoLineEnd, shown);
        } else if (shown.size() > 3 && shown.find_first_not_of(' ', 3) != std::string::npos) {
          // A code field that holds something other than a code.
          if (at(line, 3) == ' ') {
            find(c.kind == LineKind::kDayLine ? text::kCheckTwoSpaces : text::kCheckIndent, shown);
          } else if (at(line, 3) == '\t') {
            find(text::kCheckTab, shown);
          } else if (is_code(line, true)) {
            find(text::kCheckLowercase, shown);
          } else {
            find(text::kCheckUnknownCode, shown);
          }
        }
        break;
      }
    }
  }
  result.encoding = lines.encoding();
  result.read_error = lines.failed();
  if (!year_seen && !result.read_error) result.findings.push_back({0, text::kCheckNoYear, {}});
  return result;
}

std::string format_check(const CheckResult& result) {
  std::string out;
  if (result.encoding == SourceEncoding::kUtf8) out += text::kCheckReadAsUtf8;
  if (result.encoding == SourceEncoding::kUtf16Le || result.encoding == SourceEncoding::kUtf16Be)
    out += text::kCheckReadAsUtf16;
  char head[512];
  for (const Finding& f : result.findings) {
    if (f.line_number == 0) {
      std::snprintf(head, sizeof head, text::kCheckFileFinding, f.reason);
      out += head;
      continue;
    }
    std::snprintf(head, sizeof head, text::kCheckFinding, static_cast<long long>(f.line_number),
                  f.reason);
    out += head;
    out += f.line;
    out += '\n';
  }
  if (result.findings.empty()) out += text::kCheckNothingFound;
  return out;
}

}  // namespace tally
