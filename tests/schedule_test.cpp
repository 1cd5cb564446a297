// The schedule reader's line classification and text-mode reading, and the tally's
// argument and report formatting, called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "schedule_reader.h"
#include "support/cp932.h"
#include "tally.h"

namespace {

using tally::LineKind;
using testing_support::cp932;

// The flags stand for what the reader has already met, so each row is a state of its own and rows
// do not affect one another. Numbers come from fixed-width fields. "YEAR= 2023" gives 202 because
// the four bytes after the equals sign are a blank and 202, and the two-byte day field makes "1x"
// 1 and "ab" 0.
TEST(ClassifyLine, EveryKindOfLine) {
  const struct {
    std::string line;
    // The year flag outranks the month flag: with no year seen, a day line is ignored even when
    // month_seen is true.
    bool year_seen, month_seen;
    LineKind kind;
    // Holds the year, the month from 1 to 12 or the day, according to the kind. Days out of range
    // keep the number read, such as -1 or 32, while ignored and continuation lines give 0.
    int value;
  } kCases[] = {
      // Before the first year line only a year line counts.
      {"YEAR=2023\n", false, false, LineKind::kFirstYear, 2023},
      {"YEAR=2023 business year\n", false, false, LineKind::kFirstYear, 2023},
      {"YEAR= 2023\n", false, false, LineKind::kFirstYear, 202},
      {"APR\n", false, false, LineKind::kIgnored, 0},
      {"01 WORK\n", false, true, LineKind::kIgnored, 0},
      {"00 WORK\n", false, true, LineKind::kIgnored, 0},
      // Later year lines.
      {"YEAR=2024\n", true, true, LineKind::kYear, 2024},
      // Month headers.
      {"APR\n", true, false, LineKind::kMonthHeader, 4},
      {"APR notes\n", true, false, LineKind::kMonthHeader, 4},
      {"DEC-2023\n", true, false, LineKind::kMonthHeader, 12},
      {"JAN", true, true, LineKind::kIgnored, 0},  // last line, no line feed
      {"APRIL\n", true, true, LineKind::kIgnored, 0},
      {"Apr\n", true, true, LineKind::kIgnored, 0},
      {"apr\n", true, true, LineKind::kIgnored, 0},
      // Nothing but year lines and month headers counts before the first header.
      {"00 WORK\n", true, false, LineKind::kIgnored, 0},
      {"   WORK\n", true, false, LineKind::kIgnored, 0},
      // Continuation lines.
      {"   WORK\n", true, true, LineKind::kContinuation, 0},
      {"   " + cp932("出社") + " note\n", true, true, LineKind::kContinuation, 0},
      // Ignored lines.
      {"\n", true, true, LineKind::kIgnored, 0},
      {"5\n", true, true, LineKind::kIgnored, 0},
      {"5 WORK\n", true, true, LineKind::kIgnored, 0},
      {"05\tWORK\n", true, true, LineKind::kIgnored, 0},
      {"# note\n", true, true, LineKind::kIgnored, 0},
      {"  \n", true, true, LineKind::kIgnored, 0},
      {cp932("　") + "\n", true, true, LineKind::kIgnored, 0},
      {cp932("　") + " WORK\n", true, true, LineKind::kIgnored, 0},
      // Day lines.
      {"05 WORK\n", true, true, LineKind::kDayLine, 5},
      {" 5 WORK\n", true, true, LineKind::kDayLine, 5},
      {"31 WORK\n", true, true, LineKind::kDayLine, 31},
      {"02\n", true, true, LineKind::kDayLine, 2},
      {"02", true, true, LineKind::kIgnored, 0},  // under three bytes
      {"1x WORK\n", true, true, LineKind::kDayLine, 1},
      {"00 EXWK\n", true, true, LineKind::kDayTooLow, 0},
      {"-1 WORK\n", true, true, LineKind::kDayTooLow, -1},
      {"ab WORK\n", true, true, LineKind::kDayTooLow, 0},
      {"ok \n", true, true, LineKind::kDayTooLow, 0},
      {"32 WORK\n", true, true, LineKind::kDayTooHigh, 32},
      {"99 WORK\n", true, true, LineKind::kDayTooHigh, 99},
  };
  for (const auto& c : kCases) {
    tally::Classified got = tally::classify_line(c.line, c.year_seen, c.month_seen);
    EXPECT_EQ(got.kind, c.kind) << '"' << c.line << '"';
    EXPECT_EQ(got.value, c.value) << '"' << c.line << '"';
  }
}

// Feeds bytes through a real FILE, as the tool reads SCHEDULE.txt.
std::vector<std::string> read_lines(const std::string& bytes) {
  // tmpfile opens its stream in binary mode, so carriage returns and 0x1A bytes reach the reader
  // unchanged on every platform.
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // C requires a repositioning call between writing and reading one stream, and reading has to
  // start at the first byte.
  std::rewind(f);
  tally::LineReader reader(f);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  std::fclose(f);
  return lines;
}

TEST(LineReader, AppliesTextModeRulesAndTheLineLimit) {
  using Lines = std::vector<std::string>;
  // Carriage returns are dropped wherever they stand, not just before a line feed, so the next
  // case joins a and b into one line.
  EXPECT_EQ(read_lines("a\r\nb\r\n"), (Lines{"a\n", "b\n"}));
  EXPECT_EQ(read_lines("a\r\rb\n"), (Lines{"ab\n"}));
  EXPECT_EQ(read_lines("a\nlast"), (Lines{"a\n", "last"}));
  // The 0x1A byte ends the text in mid-line, leaving "b" without a line feed. The literal is split
  // because c is a hex digit and would otherwise extend the escape.
  EXPECT_EQ(read_lines("a\nb\x1a"
                       "c\nd\n"),
            (Lines{"a\n", "b"}));
  EXPECT_EQ(read_lines("\x1a\x1a\x1a"), Lines{});
  EXPECT_EQ(read_lines(""), Lines{});
  // The explicit length keeps the zero byte, where a plain C string would stop after "a".
  EXPECT_EQ(read_lines(std::string("a\0b\n", 4)), (Lines{std::string("a\0b\n", 4)}));

  // 20003 letters and a line feed come back as two pieces of 9999 letters with no line feed, then
  // five letters with it.
  std::string long_line(9999 * 2 + 5, 'x');
  Lines split = read_lines(long_line + "\n");
  ASSERT_EQ(split.size(), 3u);
  EXPECT_EQ(split[0], std::string(9999, 'x'));
  EXPECT_EQ(split[1], std::string(9999, 'x'));
  EXPECT_EQ(split[2], "xxxxx\n");
  // Carriage returns do not count towards the limit.
  EXPECT_EQ(read_lines(std::string(9998, 'x') + "\r\n").size(), 1u);
}

TEST(ScheduleReader, YieldsRecordsWithDateCodeAndFlag) {
  std::string file = cp932(
      "schedule 2023\nYEAR=2023\nAPR\n29 NOWK\n30 WORK visit\n   出社\n# note\n"
      "MAY-2023\n　\n01 休暇\n02\n03 WORKS\nJANUARY\nYEAR=2024\n04 EXWK\nJAN\n05 EXWK");
  std::FILE* f = std::tmpfile();
  std::fwrite(file.data(), 1, file.size(), f);
  std::rewind(f);
  tally::ScheduleReader reader(f);
  struct Seen {
    std::int64_t line;
    std::int32_t date;
    // Exactly four bytes, zeros included. A two-character Japanese code also takes four bytes in
    // CP932.
    std::string code;
    bool has_code;
  };
  std::vector<Seen> seen;
  // Must still be 2023 at the end, although YEAR=2024 follows later in the file.
  int file_year = 0;
  for (;;) {
    tally::ScheduleEvent e = reader.next();
    if (e.kind == tally::ScheduleEvent::kEnd) break;
    if (e.kind == tally::ScheduleEvent::kFileYear) file_year = e.file_year;
    if (e.kind == tally::ScheduleEvent::kDay)
      seen.push_back({e.line_number, e.day.date, std::string(e.day.code, 4), e.day.has_code});
  }
  std::fclose(f);
  EXPECT_EQ(file_year, 2023);
  const Seen kExpected[] = {
      {4, 20230429, "NOWK", true},
      {5, 20230430, "WORK", true},
      {6, 20230430, cp932("出社"), true},
      {10, 20230501, cp932("休暇"), true},
      {11, 20230502, std::string(4, '\0'), false},
      {12, 20230503, "WORK", false},
      {15, 20240504, "EXWK", true},
      {17, 20240105, "EXWK", false},
  };
  ASSERT_EQ(seen.size(), std::size(kExpected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].line, kExpected[i].line) << i;
    EXPECT_EQ(seen[i].date, kExpected[i].date) << i;
    EXPECT_EQ(seen[i].code, kExpected[i].code) << i;
    EXPECT_EQ(seen[i].has_code, kExpected[i].has_code) << i;
  }
}

TEST(Copyfield, CopiesPadsAndTerminates) {
  char dest[8];
  // The filler shows which bytes copyfield wrote and which it left alone.
  std::memset(dest, '#', sizeof dest);
  tally::copyfield(dest, "WORK more", 4);
  // Five bytes are compared because the terminator goes after the four copied, so a destination
  // needs one byte more than the count.
  EXPECT_EQ(std::string(dest, 5), std::string("WORK\0", 5));
  std::memset(dest, '#', sizeof dest);
  tally::copyfield(dest, "5", 2);
  EXPECT_EQ(std::string(dest, 3), std::string("5\0\0", 3));
  std::memset(dest, '#', sizeof dest);
  tally::copyfield(dest, "x", 0);
  // A count of zero writes nothing, not even a terminator.
  EXPECT_EQ(dest[0], '#');
}

// Blanks may precede either number but not the comma, and text after the second number is ignored.
// Values outside 32 bits are refused rather than wrapped.
TEST(ParseRange, ReadsStartAndEndOrNothing) {
  const struct {
    const char* argument;
    bool ok;
    std::int32_t start, end;
  } kCases[] = {
      {"20230401,20230430", true, 20230401, 20230430},
      {"20230401, 20230430", true, 20230401, 20230430},
      {" 20230401,20230430trailing", true, 20230401, 20230430},
      {"+1,-2", true, 1, -2},
      {"2147483647,-2147483648", true, 2147483647, -2147483648},
      {"2147483648,1", false, 0, 0},
      {"1,-2147483649", false, 0, 0},
      {"99999999999999999999,1", false, 0, 0},
      {"20230401", false, 0, 0},
      {"20230401 ,20230430", false, 0, 0},
      {"20230401,", false, 0, 0},
      {"abc", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : kCases) {
    auto range = tally::parse_range(c.argument);
    // Stops the test on a mismatch, since the range is dereferenced below. Rows expected to fail
    // skip those comparisons.
    ASSERT_EQ(range.has_value(), c.ok) << c.argument;
    if (!range) continue;
    EXPECT_EQ(range->start, c.start) << c.argument;
    EXPECT_EQ(range->end, c.end) << c.argument;
  }
}

TEST(FormatReport, RateRemainderAndTheCasesWithoutAValue) {
  const struct {
    // Filled by position, so reordering the fields of Counts would change what every row means. In
    // the first row 15 + 2 gives 17 days worked and 15 + 4 + 1 a total of 20. The rate is 18/20,
    // and the remainder is 18 less 3/5 of 20, which is 6.
    tally::Counts counts;
    const char* report;
  } kCases[] = {
      {{15, 4, 2, 1, 0, 10, 30},
       "勤務日数=17 不稼働日数=4 有給休暇=1 休日勤務=2 合計=20\n"
       "稼働率=(17+1)/20= 90.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  6.00\n"
       "経過日数=30 出社(交通費支給)日数=10 臨時休業=0\n"},
      // Exactly 3/5 is not above the reference rate.
      {{2, 3, 1, 0, 0, 0, 6},
       "勤務日数=3 不稼働日数=3 有給休暇=0 休日勤務=1 合計=5\n"
       "稼働率=(3+0)/5= 60.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  0.00\n"
       "経過日数=6 出社(交通費支給)日数=0 臨時休業=0\n"},
      {{20, 0, 0, 0, 0, 0, 20},
       "勤務日数=20 不稼働日数=0 有給休暇=0 休日勤務=0 合計=20\n"
       "稼働率=(20+0)/20=100.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  8.00\n"
       "経過日数=20 出社(交通費支給)日数=0 臨時休業=0\n"},
      // No WORK, NOWK or leave day: no rate to work out, and no division by zero.
      {{0, 0, 3, 0, 1, 0, 4},
       "勤務日数=3 不稼働日数=0 有給休暇=0 休日勤務=3 合計=0\n"
       "稼働率=(3+0)/0=  0.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  0.00\n"
       "経過日数=4 出社(交通費支給)日数=0 臨時休業=1\n"},
      // Past 2^31 the counts are still exact.
      {{3000000000, 0, 0, 0, 0, 0, 3000000000},
       "勤務日数=3000000000 不稼働日数=0 有給休暇=0 休日勤務=0 合計=3000000000\n"
       "稼働率=(3000000000+0)/3000000000=100.00% 基準稼働率(3/5)= 60.00% "
       "残余不稼働日数=1200000000.00\n"
       "経過日数=3000000000 出社(交通費支給)日数=0 臨時休業=0\n"},
  };
  // The report comes back in CP932, so the expected text is converted before the bytes are
  // compared.
  for (const auto& c : kCases) EXPECT_EQ(tally::format_report(c.counts), cp932(c.report));
}

}  // namespace
