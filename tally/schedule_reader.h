// SCHEDULE.txt: year lines, month headers, day lines and continuation lines, read one
// line at a time and classified by the bytes at fixed offsets. The reader is the one
// account of a schedule: the tally counts what it classified, and rostrix --check asks
// it why a line was not read as it looks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "source_text.h"

namespace tally {

// Copies n bytes of source into destination, stopping early at a zero byte of source
// and filling the rest with zeros, then stores a zero at destination[n]. destination
// holds at least n + 1 bytes. n <= 0 changes nothing.
char* copyfield(char* destination, const char* source, int n);

// The six type codes, in the order the tally counts them; a status code is one of the
// day's working-day categories, of which a date carries at most one.
struct TypeCode {
  const char* bytes;
  bool status;
};
extern const TypeCode kTypeCodes[6];

// The code at line[offset, offset + 4): its index in kTypeCodes, or -1. ignore_case
// takes a Latin code in any letter case (a Japanese code's second byte may look like a
// lowercase letter, so those compare exactly).
int code_at(std::string_view line, std::size_t offset, bool ignore_case = false);

// Whether a day line or a continuation line whose code is read holds a further code
// after it as a line of its own would (after three blanks, or a two-digit day and a
// blank, and before a blank or the line end): what a line end lost between two lines
// leaves ("02 WORK   出社").
bool joined_code(std::string_view line);

// What the reader knows of the line it gave last, besides its bytes.
struct LineFacts {
  std::int64_t file_line = 0;  // its number in the file, counting line feeds
  std::int64_t part = 0;       // 0; 1, 2, ... for the rest of a line longer than a read
  LineEncoding encoding = LineEncoding::kAscii;
  std::size_t unreadable = 0;  // bytes read as '?'
  std::size_t invisible = 0;   // invisible characters at its start, read as nothing
  bool lone_cr = false;        // a carriage return inside it, not before its line feed
};

// Lines of a file opened in binary mode, read with the text-mode rules applied by hand
// so that every build reads a file alike: 0x0D bytes are dropped and a 0x1A byte ends
// the text. A line is at most kMaxLine bytes, its line feed included; the rest of a
// longer line comes as further lines. Every line comes as CP932 text (source_text.h).
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 9999;

  // count_hidden: after a 0x1A byte, count the lines it hides (for --check).
  explicit LineReader(std::FILE* file, bool count_hidden = false)
      : file_(file), count_hidden_(count_hidden) {}

  // The next line, valid until the next call; false at the end of the text or on a read
  // error, which failed() then tells apart.
  bool next(std::string_view& line);
  const LineFacts& facts() const { return facts_; }
  bool failed() const { return failed_; }
  FileMark mark() const { return mark_; }
  // Whether the file's first bytes are UTF-16 without its mark: ASCII characters each
  // beside a zero byte, on the same side of the pairs (its line ends too).
  bool unmarked_utf16() const { return unmarked_utf16_; }

  // Where a 0x1A byte ended the text: the number of the line that holds it, and how
  // many lines of the file follow that line (counted only with count_hidden).
  struct TextEnd {
    std::int64_t line;
    std::int64_t lines_after;
    bool hides_text;  // something other than line ends follows it
  };
  std::optional<TextEnd> text_end() const { return text_end_; }

 private:
  static constexpr std::size_t kRawMax = 1 << 16;

  bool fill();
  std::size_t read_more();
  bool gather();
  void end_text_at(std::size_t after);

  std::FILE* file_;
  bool count_hidden_;
  bool started_ = false;
  FileMark mark_ = FileMark::kNone;
  bool unmarked_utf16_ = false;
  std::optional<Utf16ToCp932> utf16_;
  std::string converted_;  // UTF-16 text as CP932, handed out from converted_pos_
  std::size_t converted_pos_ = 0;
  LineDecoder decoder_;
  bool ended_ = false;
  bool failed_ = false;
  std::optional<TextEnd> text_end_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  // The physical line being handed out, in parts of at most kMaxLine bytes.
  char raw_[kRawMax];
  std::size_t raw_size_ = 0;
  bool raw_whole_ = true;  // raw_ ends its line (a line feed, or the end of the text)
  std::string_view text_;    // its text as CP932, in raw_, the decoder or carry_
  std::size_t text_pos_ = 0;
  std::string carry_;        // a part that runs over from one gather into the next
  std::string held_;         // a character cut off at the end of a gather, for the next
  bool cr_waiting_ = false;  // a gather ended on a carriage return after text
  LineFacts facts_;
  LineFacts next_facts_;
};

enum class LineKind {
  kIgnored,
  kFirstYear,     // value: the file year
  kYear,          // a later year line; value: the year
  kMonthHeader,   // value: the month 1..12
  kDayLine,       // value: the day number 1..31
  kContinuation,  // another code for the date of the latest day line
  kDayTooLow,     // a day line whose day number is below 1
  kDayTooHigh,    // a day line whose day number is above 31
};

struct Classified {
  LineKind kind;
  int value;
};

// Classifies one line (up to its first zero byte, line feed included) given whether a
// year line and a month header have been read before it.
Classified classify_line(std::string_view line, bool year_seen, bool month_seen);

// What a day line or a continuation line hands to the tally.
struct DayRecord {
  std::int32_t date;
  char code[4];
  bool has_code;  // the code field counts only when a space or line feed follows it
  int code_index;  // with has_code: the code's index in kTypeCodes, or -1 for none of them
  bool continuation;  // from a continuation line, not a day line
};

// What one line yields, in the order of the file.
struct ScheduleEvent {
  enum Kind { kEnd, kReadError, kNothing, kFileYear, kDay, kDayTooLow, kDayTooHigh } kind;
  int file_year;             // kFileYear
  DayRecord day;             // kDay
  std::int64_t line_number;  // every kind: lines read so far, this one included (each
                             // part of a long line counts); 64-bit, so that it stays
                             // exact however long the file
  std::string_view line;     // the line as read, for the day-number messages
  const LineFacts* facts;    // of this line
};

// The month header's name of month 1..12 ("JAN").
const char* month_name(int month);

// What a part of a long line was read as, in words.
const text::Text& kind_name(LineKind kind);

// One reason why a line is not read as it looks, with the number its text takes (a
// count of bytes, the year as read, the LineKind a long line's part is read as).
struct Slip {
  const text::Reason* reason;
  long long value;
};

class ScheduleReader {
 public:
  explicit ScheduleReader(std::FILE* file) : lines_(file, true) {}
  ScheduleEvent next();
  // Why the last line is not read as it looks, one reason each; empty for a line read
  // as it looks.
  const std::vector<Slip>& slips() const { return slips_; }
  const LineReader& lines() const { return lines_; }
  bool year_seen() const { return year_seen_; }

 private:
  void explain(const Classified& c, std::string_view line, bool zero_byte);

  LineReader lines_;
  std::vector<Slip> slips_;
  std::int64_t line_number_ = 0;
  bool year_seen_ = false;
  bool month_seen_ = false;
  bool date_seen_ = false;
  std::int32_t year_ = 0;
  std::int32_t month_ = 0;
  std::int32_t date_ = 0;
};

}  // namespace tally
