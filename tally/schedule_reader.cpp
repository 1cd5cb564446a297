#include "schedule_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "messages.h"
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

bool joined_code(std::string_view line) {
  // From the byte after the code on: a blank at i, a code after it, and before it two
  // more blanks (a continuation line's indent) or a two-digit day (a day line's).
  for (std::size_t i = line.find(' ', 9); i != std::string_view::npos && i + 5 <= line.size();
       i = line.find(' ', i + 1)) {
    const unsigned char a = at(line, i - 2), b = at(line, i - 1);
    const bool indent = a == ' ' && b == ' ';
    const bool day = a >= '0' && a <= '9' && b >= '0' && b <= '9' && !(at(line, i - 3) >= '0' && at(line, i - 3) <= '9');
    if (!indent && !day) continue;
    const unsigned char after = at(line, i + 5);
    if ((after == 0 || space_or_newline(after)) && code_at(line, i + 1) >= 0) return true;
  }
  return false;
}

char* copyfield(char* destination, const char* source, int n) {
  if (n <= 0) return destination;
  int i = 0;
  for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  for (; i < n; ++i) destination[i] = '\0';
  destination[n] = '\0';
  return destination;
}

const TypeCode kTypeCodes[6] = {
    {text::kWork, true},     {text::kNotWorked, true}, {text::kHolidayWork, true},
    {text::kLeave, true},    {text::kClosure, false},  {text::kOffice, false},
};

int code_at(std::string_view line, std::size_t offset, bool ignore_case) {
  if (!ignore_case) {
    // Once a day line: four bytes compared as one word with each code.
    static const auto words = [] {
      std::array<std::uint32_t, 6> w{};
      for (int k = 0; k < 6; ++k) std::memcpy(&w[k], kTypeCodes[k].bytes, 4);
      return w;
    }();
    if (offset + 4 > line.size()) return -1;
    std::uint32_t word;
    std::memcpy(&word, line.data() + offset, 4);
    for (int k = 0; k < 6; ++k)
      if (word == words[k]) return k;
    return -1;
  }
  for (int k = 0; k < 6; ++k) {
    const char* code = kTypeCodes[k].bytes;
    const bool latin = static_cast<unsigned char>(code[0]) < 0x80;
    bool same = true;
    for (std::size_t i = 0; i < 4 && same; ++i) {
      unsigned char c = at(line, offset + i);
      if (ignore_case && latin && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      same = c == static_cast<unsigned char>(code[i]);
    }
    if (same) return k;
  }
  return -1;
}

// Whether bytes read as they are look like UTF-16 without its mark: many ASCII
// characters each beside a zero byte on the same side of the pairs, and few zero bytes
// otherwise (a block of zeros, a damaged line, is not that).
bool looks_like_utf16(std::string_view bytes) {
  std::size_t little = 0, big = 0, zeros = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    zeros += (first == 0) + (second == 0);
    little += second == 0 && first != 0 && first < 0x80;
    big += first == 0 && second != 0 && second < 0x80;
  }
  const std::size_t pairs = std::max(little, big);
  return pairs >= 8 && pairs * 10 >= zeros * 9;
}

// The next piece of the file into buffer_ (its size, 0 at the end): the bytes as they
// are, or a UTF-16 file's text as CP932. The first read also tells the file's mark.
std::size_t LineReader::read_more() {
  pos_ = 0;
  if (!started_) {
    started_ = true;
    const std::size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
    const Bom bom = bom_of(std::string_view(buffer_, got));
    mark_ = bom.mark;
    if (mark_ == FileMark::kUtf8) decoder_.set_utf8_mark();
    if (mark_ != FileMark::kUtf16Le && mark_ != FileMark::kUtf16Be) {
      pos_ = bom.length;
      unmarked_utf16_ = mark_ == FileMark::kNone && looks_like_utf16(std::string_view(buffer_, got));
      return got;
    }
    utf16_.emplace(mark_ == FileMark::kUtf16Be);
    utf16_->convert(std::string_view(buffer_ + bom.length, got - bom.length), converted_);
  }
  if (!utf16_) return std::fread(buffer_, 1, sizeof buffer_, file_);
  while (converted_pos_ == converted_.size()) {
    char raw[1 << 14];
    const std::size_t got = std::fread(raw, 1, sizeof raw, file_);
    converted_.clear();
    converted_pos_ = 0;
    if (got == 0) {
      if (!std::ferror(file_)) utf16_->finish(converted_);
      if (converted_.empty()) return 0;
      break;
    }
    utf16_->convert(std::string_view(raw, got), converted_);
  }
  const std::size_t n = std::min(converted_.size() - converted_pos_, sizeof buffer_);
  converted_.copy(buffer_, n, converted_pos_);
  converted_pos_ += n;
  return n;
}

bool LineReader::fill() {
  if (ended_) return false;
  size_ = read_more();
  if (pos_ < size_) return true;
  ended_ = true;
  failed_ = std::ferror(file_) != 0;
  pos_ = size_ = 0;
  return false;
}

// A 0x1A byte at buffer_[after - 1] ends the text. For --check, the lines it hides are
// counted: those that start after the line that holds it.
void LineReader::end_text_at(std::size_t after) {
  ended_ = true;
  TextEnd end{next_facts_.file_line, 0, false};
  if (count_hidden_) {
    std::int64_t line_feeds = 0;
    bool last_holds_text = false;  // the text after the last line feed
    for (std::size_t from = after;; from = 0) {
      for (std::size_t i = from; i < size_; ++i) {
        if (buffer_[i] == '\n') {
          ++line_feeds;
          last_holds_text = false;
        } else if (buffer_[i] != '\r') {
          last_holds_text = true;
          // A 0x1A byte at the end of the text, as old editors wrote, hides nothing.
          if (buffer_[i] != '\x1a') end.hides_text = true;
        }
      }
      if ((size_ = read_more()) == 0) break;
    }
    if (line_feeds > 0) end.lines_after = line_feeds - 1 + (last_holds_text ? 1 : 0);
  }
  text_end_ = end;
  pos_ = size_ = 0;
}

// Copies the next part of a physical line into raw_, at most kRawMax bytes of it,
// without its CRs: false when the text has ended. raw_whole_ tells whether the line
// ended there.
bool LineReader::gather() {
  // What is left of the line's text lives in raw_ or the decoder, which this overwrites.
  std::string rest;
  if (text_pos_ < text_.size()) rest.assign(text_.substr(text_pos_));
  const bool more = !held_.empty() || !raw_whole_;  // the line goes on from the last gather
  raw_size_ = 0;
  unsigned char high = 0;
  if (!held_.empty()) {
    for (const char c : held_) high |= static_cast<unsigned char>(raw_[raw_size_++] = c);
    held_.clear();
  }
  raw_whole_ = false;
  bool lone_cr = false;
  while (raw_size_ < kRawMax && !raw_whole_) {
    if (pos_ == size_ && !fill()) {
      raw_whole_ = true;
      break;
    }
    // Work on locals: stores into raw_ would otherwise force the members to be reloaded
    // for every byte. Dropped CRs mean fewer bytes out than in, never more.
    const char* in = buffer_ + pos_;
    const std::size_t n = std::min(size_ - pos_, kRawMax - raw_size_);
    char* out = raw_ + raw_size_;
    std::size_t i = 0;
    bool text_ended = false;
    if (cr_waiting_ && n > 0 && in[0] != '\n' && in[0] != '\r') lone_cr = true;
    cr_waiting_ = false;
    for (; i < n; ++i) {
      const char c = in[i];
      if (c == '\r') {
        // Without its line feed it joins two lines into one: a slip --check names. A CR
        // that starts a line (LF CR line ends) joins nothing.
        if (i + 1 < n) {
          if (in[i + 1] != '\n' && in[i + 1] != '\r' && (out != raw_ || more)) lone_cr = true;
        } else if (out != raw_ || more) {
          cr_waiting_ = true;
        }
        continue;
      }
      if (c == '\x1a') {
        text_ended = true;
        break;
      }
      high |= static_cast<unsigned char>(c);
      *out++ = c;
      if (c == '\n') {
        ++i;
        raw_whole_ = true;
        break;
      }
    }
    raw_size_ = static_cast<std::size_t>(out - raw_);
    if (text_ended) {
      end_text_at(pos_ + i + 1);
      raw_whole_ = true;
      break;
    }
    pos_ += i;
  }
  if (raw_whole_) cr_waiting_ = false;
  if (raw_size_ == 0) return false;
  std::string_view raw(raw_, raw_size_);
  LineText t;
  if (utf16_) {
    t = LineText{raw, LineEncoding::kUtf16, 0};
  } else if (high < 0x80 && !more && std::memchr(raw_, 0x1b, raw_size_) == nullptr) {
    t = LineText{raw, LineEncoding::kAscii, 0};
  } else {
    t = decoder_.decode(raw, high >= 0x80, more);
    // A line longer than a read: its first part chose the reading, and a character cut
    // off at the end of a part waits for the next.
    const std::size_t cut = raw_whole_ ? 0 : decoder_.cut_character(raw);
    if (cut > 0) {
      held_.assign(raw.substr(raw.size() - cut));
      raw.remove_suffix(cut);
      t = decoder_.decode(raw, high >= 0x80, true);
    }
  }
  next_facts_.encoding = more ? next_facts_.encoding : t.encoding;
  next_facts_.unreadable += t.unreadable;
  next_facts_.invisible += t.invisible;
  next_facts_.lone_cr = next_facts_.lone_cr || lone_cr;
  if (!rest.empty()) {
    // The rest of the last part was shorter than a read: the next read goes on with it.
    rest.append(t.text);
    carry_.swap(rest);
    text_ = carry_;
  } else {
    text_ = t.text;
  }
  text_pos_ = 0;
  return true;
}

bool LineReader::next(std::string_view& line) {
  if (text_pos_ == text_.size() && raw_whole_) {
    next_facts_ = LineFacts{};
    next_facts_.file_line = facts_.file_line + 1;
    text_ = {};
    text_pos_ = 0;
    if (!gather()) return false;
  } else {
    next_facts_.part = facts_.part + 1;
  }
  // A part is a whole read: a long line is gathered on while the part is short.
  while (!raw_whole_ && text_.size() - text_pos_ < kMaxLine && gather()) {
  }
  if (text_pos_ == text_.size()) return false;
  const std::size_t n = std::min(kMaxLine, text_.size() - text_pos_);
  line = text_.substr(text_pos_, n);
  text_pos_ += n;
  facts_ = next_facts_;
  return true;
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

namespace {

bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A full-width Latin letter (82 60..82 79, 82 81..82 9A) as its capital, a full-width
// digit (82 4F..82 58) as its digit; 0 for anything else.
unsigned char full_width_at(std::string_view line, std::size_t i) {
  if (at(line, i) != 0x82) return 0;
  const unsigned char c = at(line, i + 1);
  if (c >= 0x4F && c <= 0x58) return static_cast<unsigned char>('0' + (c - 0x4F));
  if (c >= 0x60 && c <= 0x79) return static_cast<unsigned char>('A' + (c - 0x60));
  if (c >= 0x81 && c <= 0x9A) return static_cast<unsigned char>('A' + (c - 0x81));
  return 0;
}

// Whether the line holds YEAR= in any letter case.
bool holds_year_key(std::string_view line) {
  static constexpr char kKey[] = "YEAR=";
  for (std::size_t i = 0; i + 5 <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < 5 && upper(static_cast<unsigned char>(line[i + k])) == kKey[k]) ++k;
    if (k == 5) return true;
  }
  return false;
}

// The blanks a line begins with: spaces, tabs and full-width spaces, in bytes, and
// whether a tab is among them.
struct Indent {
  std::size_t bytes = 0;
  bool tab = false;
};
Indent indent_of(std::string_view line) {
  Indent indent;
  for (;;) {
    const unsigned char c = at(line, indent.bytes);
    if (c == ' ') {
      ++indent.bytes;
    } else if (c == '\t') {
      indent.tab = true;
      ++indent.bytes;
    } else if (c == 0x81 && at(line, indent.bytes + 1) == 0x40) {
      indent.bytes += 2;
    } else {
      return indent;
    }
  }
}

// A code in full-width letters (ＷＯＲＫ) at offset: whether the eight bytes spell one.
bool wide_code_at(std::string_view line, std::size_t offset) {
  char latin[5] = {};
  for (std::size_t i = 0; i < 4; ++i) latin[i] = static_cast<char>(full_width_at(line, offset + 2 * i));
  return code_at(std::string_view(latin, 4), 0, true) >= 0;
}

// Why a line the reader ignored was meant as something it is not; nullptr for a line
// that is rightly ignored (a blank line, a remark). shown: without its line feed.
const text::Reason* why_ignored(std::string_view shown, bool year_seen, bool month_seen) {
  if (!year_seen) return holds_year_key(shown) ? &text::kCheckYearNotAtStart : nullptr;
  const std::size_t first = std::min(shown.find_first_not_of(' '), shown.size());
  if (holds_year_key(shown.substr(first, 5))) return &text::kCheckYearNotAtStart;
  const unsigned char c0 = at(shown, 0), c1 = at(shown, 1), c2 = at(shown, 2), c3 = at(shown, 3);
  // A month name in another letter case: as a header (Apr, apr-2025) or in capitals
  // run on (APRIL); a word that merely begins so (Maybe) is a remark.
  const bool capitals = c0 == upper(c0) && c1 == upper(c1) && c2 == upper(c2);
  for (const char* month : kMonths)
    if (upper(c0) == month[0] && upper(c1) == month[1] && upper(c2) == month[2] &&
        (capitals || c3 == 0 || c3 == ' ' || c3 == '-'))
      return &text::kCheckMonthHeader;
  if (const unsigned char w = full_width_at(shown, 0)) {
    if (digit(w)) return &text::kCheckWideDigits;
    const unsigned char w1 = full_width_at(shown, 2), w2 = full_width_at(shown, 4);
    for (const char* month : kMonths)
      if (w == month[0] && w1 == month[1] && w2 == month[2]) return &text::kCheckWideMonth;
  }
  if (digit(c0)) {
    if (!digit(c1)) return &text::kCheckOneDigitDay;
    if (!month_seen) return &text::kCheckBeforeMonth;
    if (c2 == '\t') return &text::kCheckTabAfterDay;
    if (c2 == 0x81 && c3 == 0x40) return &text::kCheckWideSpaceAfterDay;
    return &text::kCheckNoSpaceAfterDay;
  }
  // A line that begins with blanks is a remark; it is a continuation line's indent gone
  // wrong only when a code follows the blanks, and a day line's when the day and a code
  // do.
  const Indent indent = indent_of(shown);
  if (indent.bytes == 0) return nullptr;
  if (code_at(shown, indent.bytes, true) >= 0 || wide_code_at(shown, indent.bytes)) {
    if (!month_seen) return &text::kCheckBeforeMonth;
    return indent.tab ? &text::kCheckTab : &text::kCheckIndent;
  }
  const std::size_t i = indent.bytes;
  if (digit(at(shown, i)) && digit(at(shown, i + 1)) && at(shown, i + 2) == ' ' &&
      (i == 1 || code_at(shown, i + 3, true) >= 0))
    return indent.tab ? &text::kCheckTab : &text::kCheckBlankBeforeDay;
  // Two blanks and a stray byte where a continuation line has three blanks ("  $出社"),
  // or before them ("  V 出社"), then a code and a blank or the line end: a continuation
  // line that a typo made a remark by the layout.
  if (i == 2 && shown[0] == ' ' && shown[1] == ' ') {
    const std::size_t code = at(shown, 3) == ' ' ? 4 : 3;
    const unsigned char after = at(shown, code + 4);
    if (code_at(shown, code) >= 0 && (after == 0 || after == ' ')) return &text::kCheckIndent;
  }
  return nullptr;
}

// Why the code field of a day line or a continuation line is not read as it looks.
const text::Reason* why_code(std::string_view line, LineKind kind) {
  const bool has_line_end = !line.empty() && line.back() == '\n';
  const std::string_view shown = has_line_end ? line.substr(0, line.size() - 1) : line;
  if (code_at(line, 3) >= 0) {
    const unsigned char after = at(line, 7);
    if (space_or_newline(after)) return joined_code(line) ? &text::kCheckJoinedCode : nullptr;
    if (after == '\t') return &text::kCheckTabAfterCode;
    if (after == 0x81 && at(line, 8) == 0x40) return &text::kCheckWideSpaceAfterCode;
    return has_line_end || line.size() > 7 ? &text::kCheckCodeRunsOn : &text::kCheckNoLineEnd;
  }
  if (shown.size() <= 3 || shown.find_first_not_of(' ', 3) == std::string_view::npos) return nullptr;
  const unsigned char c3 = at(line, 3);
  if (c3 == ' ' || c3 == '\t' || (c3 == 0x81 && at(line, 4) == 0x40)) {
    // Blanks where the code belongs: a code after them is what the line meant.
    const Indent more = indent_of(line.substr(3));
    const std::size_t code = 3 + more.bytes;
    if (code_at(line, code, true) < 0 && !wide_code_at(line, code)) return nullptr;
    if (more.tab) return &text::kCheckTab;
    return kind == LineKind::kDayLine ? &text::kCheckTwoSpaces : &text::kCheckIndent;
  }
  if (code_at(line, 3, true) >= 0) return &text::kCheckLowercase;
  if (wide_code_at(line, 3)) return &text::kCheckWideCode;
  return &text::kCheckUnknownCode;
}

}  // namespace

const char* month_name(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

const text::Text& kind_name(LineKind kind) {
  switch (kind) {
    case LineKind::kIgnored: return text::kKindIgnored;
    case LineKind::kFirstYear:
    case LineKind::kYear: return text::kKindYear;
    case LineKind::kMonthHeader: return text::kKindMonth;
    case LineKind::kDayLine: return text::kKindDay;
    case LineKind::kContinuation: return text::kKindContinuation;
    case LineKind::kDayTooLow:
    case LineKind::kDayTooHigh: return text::kKindDayStop;
  }
  return text::kKindIgnored;
}

void ScheduleReader::explain(const Classified& c, std::string_view line, bool zero_byte) {
  slips_.clear();
  const LineFacts& facts = lines_.facts();
  // UTF-16 without a mark (the first line's letters each followed or led by a zero
  // byte, or the file's first bytes so, under a first line of other characters): the
  // cause of whatever else the file shows, so named first, at its first line.
  const bool utf16_letters = facts.file_line == 1 && facts.part == 0 &&
                             (lines_.unmarked_utf16() || (zero_byte && (line.empty() || line.size() == 1)));
  if (utf16_letters) slips_.push_back({&text::kCheckUtf16NoMark, 0});
  if (facts.invisible > 0) slips_.push_back({&text::kCheckInvisible, static_cast<long long>(facts.invisible)});
  if (facts.unreadable > 0) slips_.push_back({&text::kCheckUnreadable, static_cast<long long>(facts.unreadable)});
  if (zero_byte && !utf16_letters) slips_.push_back({&text::kCheckZeroByte, 0});
  if (facts.lone_cr) slips_.push_back({&text::kCheckLoneCr, 0});
  if (facts.part > 0) slips_.push_back({&text::kCheckLongLine, static_cast<long long>(c.kind)});
  const text::Reason* why = nullptr;
  switch (c.kind) {
    case LineKind::kFirstYear:
    case LineKind::kYear: {
      bool four_digits = true;
      for (std::size_t i = 5; i < 9; ++i) four_digits = four_digits && digit(at(line, i));
      if (!four_digits) slips_.push_back({&text::kCheckYearDigits, c.value});
      break;
    }
    case LineKind::kMonthHeader:
      break;
    case LineKind::kDayTooLow:
    case LineKind::kDayTooHigh:
      why = &text::kCheckDayRange;
      break;
    case LineKind::kIgnored: {
      const bool has_line_end = !line.empty() && line.back() == '\n';
      why = why_ignored(has_line_end ? line.substr(0, line.size() - 1) : line, year_seen_, month_seen_);
      break;
    }
    case LineKind::kContinuation:
      why = date_seen_ ? why_code(line, c.kind) : &text::kCheckBeforeDay;
      break;
    case LineKind::kDayLine:
      // A day read from a field that is not two digits (" 9", "1x"): the layout has two.
      if (!digit(at(line, 0)) || !digit(at(line, 1))) slips_.push_back({&text::kCheckDayDigits, c.value});
      why = why_code(line, c.kind);
      break;
  }
  if (why) slips_.push_back({why, 0});
}

// Every line of a schedule passes here: with what it calls compiled into it, a long
// tally takes about a sixth fewer instructions (the line reader, the classification
// and the code comparisons stop being calls).
[[gnu::flatten]] ScheduleEvent ScheduleReader::next() {
  ScheduleEvent event{};
  std::string_view line;
  if (!lines_.next(line)) {
    event.kind = lines_.failed() ? ScheduleEvent::kReadError : ScheduleEvent::kEnd;
    event.line_number = line_number_;
    event.facts = &lines_.facts();
    return event;
  }
  ++line_number_;
  // Lines are handled as C strings: a zero byte ends what the line holds.
  const std::size_t zero = line.find('\0');
  line = line.substr(0, std::min(line.size(), zero));
  event.line_number = line_number_;
  event.line = line;
  event.facts = &lines_.facts();
  event.kind = ScheduleEvent::kNothing;

  const Classified c = classify_line(line, year_seen_, month_seen_);
  // A day or continuation line whose code is read, in a line read whole and plain: the
  // commonest line, which has nothing to explain.
  const LineFacts& facts = lines_.facts();
  const bool plain = zero == std::string_view::npos && facts.unreadable == 0 && facts.invisible == 0 &&
                     !facts.lone_cr && facts.part == 0;
  const bool day_kind = c.kind == LineKind::kDayLine || (c.kind == LineKind::kContinuation && date_seen_);
  int code_index = -1;
  if (day_kind && space_or_newline(at(line, 7))) code_index = code_at(line, 3);
  // (A code after the code, as a lost line end leaves it, needs a longer line.)
  const bool day_digits = c.kind != LineKind::kDayLine || (digit(at(line, 0)) && digit(at(line, 1)));
  if (plain && code_index >= 0 && day_digits && (line.size() < 14 || !joined_code(line))) slips_.clear();
  else explain(c, line, zero != std::string_view::npos);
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
      event.day.code_index = code_index;
      event.day.continuation = c.kind == LineKind::kContinuation;
      break;
  }
  return event;
}

}  // namespace tally
