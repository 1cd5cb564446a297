// SCHEDULE.txt: year lines, month headers, day lines and continuation lines, read one
// line at a time and classified by the bytes at fixed offsets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "source_text.h"

namespace tally {

// Copies n bytes of source into destination, stopping early at a zero byte of source
// and filling the rest with zeros, then stores a zero at destination[n]. destination
// holds at least n + 1 bytes. n <= 0 changes nothing.
char* copyfield(char* destination, const char* source, int n);

// Lines of a file opened in binary mode, read with the text-mode rules applied by hand
// so that every build reads a file alike: 0x0D bytes are dropped and a 0x1A byte ends
// the file. A line is at most kMaxLine bytes, its line feed included; the rest of a
// longer line comes as further lines. A file in UTF-8 or UTF-16 comes as CP932 text
// (see detect_encoding).
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 9999;

  explicit LineReader(std::FILE* file) : file_(file) {}

  // The next line, valid until the next call; false at the end of the file or on a
  // read error, which failed() then tells apart.
  bool next(std::string_view& line);
  bool failed() const { return failed_; }
  // The encoding the file was read in, once the first line was asked for.
  SourceEncoding encoding() const { return encoding_; }

 private:
  bool fill();
  std::size_t start();
  std::size_t fill_converted();

  std::FILE* file_;
  bool started_ = false;
  SourceEncoding encoding_ = SourceEncoding::kCp932;
  std::optional<ToCp932> convert_;  // only for a file not in CP932
  std::string converted_;
  std::size_t converted_pos_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  char line_[kMaxLine + 1];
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
};

// What one line yields, in the order of the file.
struct ScheduleEvent {
  enum Kind { kEnd, kReadError, kNothing, kFileYear, kDay, kDayTooLow, kDayTooHigh } kind;
  int file_year;             // kFileYear
  DayRecord day;             // kDay
  std::int64_t line_number;  // every kind: lines read so far, this one included; 64-bit,
                             // so that it stays exact however long the file
  std::string_view line;     // the line as read, for the day-number messages
};

class ScheduleReader {
 public:
  explicit ScheduleReader(std::FILE* file) : lines_(file) {}
  ScheduleEvent next();

 private:
  LineReader lines_;
  std::int64_t line_number_ = 0;
  bool year_seen_ = false;
  bool month_seen_ = false;
  bool date_seen_ = false;
  std::int32_t year_ = 0;
  std::int32_t month_ = 0;
  std::int32_t date_ = 0;
};

}  // namespace tally
