#include "schedule_reader.h"

#include <algorithm>

#include "texts.h"

namespace tally {
namespace {

using namespace std::string_view_literals;

// The byte at offset i, or 0 past the end of the line.
unsigned char at(std::string_view line, std::size_t i) {
  return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
}

bool space_or_newline(unsigned char c) { return c == ' ' || c == '\n'; }

bool starts_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The decimal number of a field of n bytes at offset: leading white space, one sign,
// then digits up to the first other byte; 0 without digits.
int field_number(std::string_view line, std::size_t offset, int n) {
  char field[8] = {};  // n is at most 4
  if (offset < line.size()) line.substr(offset, n).copy(field, n);
  const char* p = field;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  int sign = 1;
  if (*p == '+' || *p == '-') sign = (*p++ == '-') ? -1 : 1;
  int value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  return sign * value;
}

constexpr char kMonths[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The month whose name the line begins with, 1..12, or 0.
int month_named(std::string_view line) {
  if (line.size() < 3 || line[0] < 'A' || line[0] > 'Z') return 0;
  for (int m = 0; m < 12; ++m)
    if (line[0] == kMonths[m][0] && line[1] == kMonths[m][1] && line[2] == kMonths[m][2])
      return m + 1;
  return 0;
}

}  // namespace

char* copyfield(char* destination, const char* source, int n) {
  if (n <= 0) return destination;
  int i = 0;
  for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  for (; i < n; ++i) destination[i] = '\0';
  destination[n] = '\0';
  return destination;
}

// The first read, which also tells the file's encoding: a CP932 file's first bytes
// are read once, and used as they are.
std::size_t LineReader::start() {
  started_ = true;
  const std::size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
  encoding_ = detect_encoding(std::string_view(buffer_, got), file_);
  if (encoding_ == SourceEncoding::kCp932) return got;
  // Converted from here on, its byte-order mark left out.
  convert_.emplace(encoding_);
  const std::size_t mark = bom_of(std::string_view(buffer_, got)).length;
  convert_->convert(std::string_view(buffer_ + mark, got - mark), converted_);
  return fill_converted();
}

bool LineReader::fill() {
  if (ended_) return false;
  if (!started_) {
    size_ = start();
  } else {
    size_ = convert_ ? fill_converted() : std::fread(buffer_, 1, sizeof buffer_, file_);
  }
  pos_ = 0;
  if (size_ == 0) {
    ended_ = true;
    failed_ = std::ferror(file_) != 0;
  }
  return size_ > 0;
}

// The next piece of a converted file into buffer_: its size, 0 at the end.
std::size_t LineReader::fill_converted() {
  while (converted_pos_ == converted_.size()) {
    char raw[1 << 14];
    const std::size_t got = std::fread(raw, 1, sizeof raw, file_);
    converted_.clear();
    converted_pos_ = 0;
    if (got == 0) {
      if (!std::ferror(file_)) convert_->finish(converted_);
      if (converted_.empty()) return 0;
      break;
    }
    convert_->convert(std::string_view(raw, got), converted_);
  }
  const std::size_t n = std::min(converted_.size() - converted_pos_, sizeof buffer_);
  converted_.copy(buffer_, n, converted_pos_);
  converted_pos_ += n;
  return n;
}

bool LineReader::next(std::string_view& line) {
  std::size_t length = 0;
  while (length < kMaxLine) {
    if (pos_ == size_ && !fill()) break;
    // Work on locals: stores into the line would otherwise force the members to be
    // reloaded for every byte. Dropped CRs mean fewer bytes out than in, never more.
    const char* in = buffer_ + pos_;
    const std::size_t n = std::min(size_ - pos_, kMaxLine - length);
    char* out = line_ + length;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = in[i];
      if (c == '\r') continue;
      if (c == '\x1a') {
        ended_ = true;
        pos_ = size_ = 0;
        line = std::string_view(line_, out - line_);
        return out != line_;
      }
      *out++ = c;
      if (c == '\n') {
        pos_ += i + 1;
        line = std::string_view(line_, out - line_);
        return true;
      }
    }
    pos_ += n;
    length = out - line_;
  }
  line = std::string_view(line_, length);
  return length > 0;
}

Classified classify_line(std::string_view line, bool year_seen, bool month_seen) {
  if (!year_seen) {
    if (starts_with(line, "YEAR="sv)) return {LineKind::kFirstYear, field_number(line, 5, 4)};
    return {LineKind::kIgnored, 0};
  }
  if (starts_with(line, "YEAR="sv)) return {LineKind::kYear, field_number(line, 5, 4)};
  if (int month = month_named(line)) {
    unsigned char c = at(line, 3);
    if (c == ' ' || c == '\n' || c == '-') return {LineKind::kMonthHeader, month};
    return {LineKind::kIgnored, 0};
  }
  if (!month_seen) return {LineKind::kIgnored, 0};
  if (starts_with(line, "   "sv)) return {LineKind::kContinuation, 0};
  if (line.size() < 3 || !space_or_newline(at(line, 2))) return {LineKind::kIgnored, 0};
  if (starts_with(line, "\x81\x40"sv) || starts_with(line, "  "sv)) return {LineKind::kIgnored, 0};
  int day = field_number(line, 0, 2);
  if (day < 1) return {LineKind::kDayTooLow, day};
  if (day > 31) return {LineKind::kDayTooHigh, day};
  return {LineKind::kDayLine, day};
}

ScheduleEvent ScheduleReader::next() {
  ScheduleEvent event{};
  std::string_view line;
  if (!lines_.next(line)) {
    event.kind = lines_.failed() ? ScheduleEvent::kReadError : ScheduleEvent::kEnd;
    event.line_number = line_number_;
    return event;
  }
  ++line_number_;
  // Lines are handled as C strings: a zero byte ends what the line holds.
  line = line.substr(0, std::min(line.size(), line.find('\0')));
  event.line_number = line_number_;
  event.line = line;
  event.kind = ScheduleEvent::kNothing;

  Classified c = classify_line(line, year_seen_, month_seen_);
  switch (c.kind) {
    case LineKind::kIgnored:
      break;
    case LineKind::kFirstYear:
      year_seen_ = true;
      year_ = c.value;
      event.kind = ScheduleEvent::kFileYear;
      event.file_year = c.value;
      break;
    case LineKind::kYear:
      year_ = c.value;
      break;
    case LineKind::kMonthHeader:
      month_seen_ = true;
      month_ = c.value;
      break;
    case LineKind::kDayTooLow:
      event.kind = ScheduleEvent::kDayTooLow;
      break;
    case LineKind::kDayTooHigh:
      event.kind = ScheduleEvent::kDayTooHigh;
      break;
    case LineKind::kDayLine:
      date_seen_ = true;
      date_ = year_ * 10000 + month_ * 100 + c.value;
      [[fallthrough]];
    case LineKind::kContinuation:
      // A continuation line before any day line has no date to join: it is ignored.
      if (!date_seen_) break;
      event.kind = ScheduleEvent::kDay;
      event.day.date = date_;
      for (int i = 0; i < 4; ++i) event.day.code[i] = static_cast<char>(at(line, 3 + i));
      event.day.has_code = space_or_newline(at(line, 7));
      break;
  }
  return event;
}

}  // namespace tally
