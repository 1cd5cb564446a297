// A schedule as an editor saved it (UTF-8, with or without a byte-order mark, or UTF-16
// with one) reads as the same schedule in code page 932; and --check's findings, line
// by line. Called directly, on every platform (the conversion is the system's own).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "schedule_reader.h"
#include "source_text.h"
#include "support/cp932.h"
#include "text/cp932.h"
#include "texts.h"

namespace {

using testing_support::cp932;
using Lines = std::vector<std::string>;

// A real FILE holding bytes, read from its start, as the tool reads SCHEDULE.txt.
std::FILE* file_of(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

Lines lines_of(const std::string& bytes, tally::SourceEncoding* encoding = nullptr) {
  std::FILE* f = file_of(bytes);
  tally::LineReader reader(f);
  Lines lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  if (encoding) *encoding = reader.encoding();
  std::fclose(f);
  return lines;
}

// UTF-8 text of the Basic Multilingual Plane as UTF-16 bytes of either order.
std::string utf16(const std::string& utf8, bool big_endian) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    unsigned point = c;
    int more = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) point = c & (more == 2 ? 0x0F : 0x1F);
    for (int k = 1; k <= more; ++k) point = point << 6 | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(more) + 1;
    const char high = static_cast<char>(point >> 8), low = static_cast<char>(point & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

const std::string kSchedule =
    "# 予定表 2025\r\nYEAR=2025\r\nAPR\r\n01 WORK 出張\r\n   出社\r\n02 休暇\r\n03 臨休 工事\r\n"
    "04 NOWK\r\n05 EXWK\r\n　全角の空白で始まる行\r\n06 WORK";

TEST(SourceText, WhatEditorsSaveReadsAsTheSameScheduleInCp932) {
  const Lines expected = lines_of(cp932(kSchedule));
  ASSERT_EQ(expected.size(), 11u);
  const struct {
    const char* name;
    std::string bytes;
    tally::SourceEncoding encoding;
  } kCases[] = {
      {"UTF-8", kSchedule, tally::SourceEncoding::kUtf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kSchedule, tally::SourceEncoding::kUtf8},
      {"UTF-16, little-endian", "\xFF\xFE" + utf16(kSchedule, false), tally::SourceEncoding::kUtf16Le},
      {"UTF-16, big-endian", "\xFE\xFF" + utf16(kSchedule, true), tally::SourceEncoding::kUtf16Be},
      {"CP932", cp932(kSchedule), tally::SourceEncoding::kCp932},
  };
  for (const auto& c : kCases) {
    tally::SourceEncoding encoding;
    EXPECT_EQ(lines_of(c.bytes, &encoding), expected) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
}

TEST(SourceText, OnlyAFileThatIsUtf8ThroughoutIsReadAsUtf8) {
  // Each of these stays as its bytes: CP932 is the default.
  const std::string mixed = cp932(kSchedule) + "\n07 " + "出社\n";  // a line saved as UTF-8
  const std::string ascii = "YEAR=2025\nAPR\n01 WORK\n";
  const std::string broken_at_the_end = kSchedule + "\n\x8f\x6f\n";
  // A UTF-8 file longer than one read, broken only in its last bytes.
  const std::string long_then_broken = std::string(70000, 'x') + "出社\n" + "\xFF";
  for (const std::string& bytes : {mixed, ascii, broken_at_the_end, long_then_broken}) {
    tally::SourceEncoding encoding;
    Lines lines = lines_of(bytes, &encoding);
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_EQ(encoding, tally::SourceEncoding::kCp932);
    std::string without_cr;
    for (char ch : bytes)
      if (ch != '\r') without_cr += ch;
    EXPECT_EQ(joined, without_cr);
  }
}

TEST(SourceText, Utf8FormIsCheckedStrictly) {
  const struct {
    std::string bytes;
    bool valid, beyond_ascii;
  } kCases[] = {
      {"plain", true, false},
      {"出社", true, true},
      {"\xF0\x9F\x98\x80", true, true},  // beyond the BMP
      {"\xC0\x80", false, true},          // overlong
      {"\xE0\x80\x80", false, true},      // overlong
      {"\xED\xA0\x80", false, true},      // a surrogate
      {"\xF4\x90\x80\x80", false, true},  // past U+10FFFF
      {"\xE5\x87", false, true},          // cut off
      {"\x8f\x6f\x8e\xd0", false, true},  // 出社 in CP932
  };
  for (const auto& c : kCases) {
    tally::Utf8Check whole, bytewise;
    whole.feed(c.bytes);
    for (char ch : c.bytes) bytewise.feed(std::string(1, ch));
    EXPECT_EQ(whole.valid(), c.valid) << c.bytes;
    EXPECT_EQ(bytewise.valid(), c.valid) << c.bytes;
    EXPECT_EQ(whole.beyond_ascii(), c.beyond_ascii) << c.bytes;
  }
}

TEST(SourceText, ConversionIsTheSameInPiecesOfAnySize) {
  const std::string expected = cp932(kSchedule);
  const struct {
    tally::SourceEncoding encoding;
    std::string bytes;
  } kCases[] = {
      {tally::SourceEncoding::kUtf8, kSchedule},
      {tally::SourceEncoding::kUtf16Le, utf16(kSchedule, false)},
      {tally::SourceEncoding::kUtf16Be, utf16(kSchedule, true)},
  };
  for (const auto& c : kCases) {
    for (std::size_t piece = 1; piece <= 5; ++piece) {
      tally::ToCp932 to(c.encoding);
      std::string out;
      for (std::size_t i = 0; i < c.bytes.size(); i += piece) to.convert(c.bytes.substr(i, piece), out);
      to.finish(out);
      EXPECT_EQ(out, expected) << static_cast<int>(c.encoding) << " in pieces of " << piece;
    }
  }
}

TEST(SourceText, ACharacterCp932LacksMatchesNoCode) {
  tally::ToCp932 to(tally::SourceEncoding::kUtf8);
  std::string out;
  to.convert("01 caf\xC3\xA9\n02 WORK\n03 \xE5", out);  // é has no CP932 form; 出 cut off
  to.finish(out);
  EXPECT_EQ(out, "01 caf?\n02 WORK\n03 ?");
}

TEST(ConsoleText, ControlBytesShowAsCatVShowsThem) {
  EXPECT_EQ(platform::cp932_visible_controls("00 \x1b]0;PWNED\a\x1b[31mRED\x7f\n\t" + cp932("出社")),
            "00 ^[]0;PWNED^G^[[31mRED^?\n\t" + cp932("出社"));
}

// What --check finds in the line after a schedule's first day line; nullptr: nothing.
TEST(Check, FindsEachLineTheTallyReadsOtherwiseThanItLooks) {
  const struct {
    std::string line;
    const char* reason;
  } kCases[] = {
      {"02 WORK\n", nullptr},
      {"02 WORK visit\n", nullptr},
      {"02\n", nullptr},  // a day without a code
      {"   出社\n", nullptr},
      {"# a remark\n", nullptr},
      {"  a remark after two spaces\n", nullptr},
      {"　a remark after a full-width space\n", nullptr},
      {"\n", nullptr},
      {"MAY\n", nullptr},
      {"02  WORK\n", tally::text::kCheckTwoSpaces},
      {"02 work\n", tally::text::kCheckLowercase},
      {"02 Nowk\n", tally::text::kCheckLowercase},
      {"02 WRK\n", tally::text::kCheckUnknownCode},
      {"02 WORKS\n", tally::text::kCheckCodeRunsOn},
      {"02 WORK", tally::text::kCheckNoLineEnd},
      {"2 WORK\n", tally::text::kCheckOneDigitDay},
      {"02\tWORK\n", tally::text::kCheckTabAfterDay},
      {"02　WORK\n", tally::text::kCheckWideSpaceAfterDay},
      {"02-WORK\n", tally::text::kCheckNoSpaceAfterDay},
      {"  出社\n", tally::text::kCheckIndent},
      {"    出社\n", tally::text::kCheckIndent},
      {"　出社\n", tally::text::kCheckIndent},
      {"\t出社\n", tally::text::kCheckTab},
      {"Apr\n", tally::text::kCheckMonthHeader},
      {"MAYDAY\n", tally::text::kCheckMonthHeader},
      {"01 NOWK\n", tally::text::kCheckTwice},
      {"00 WORK\n", tally::text::kCheckDayRange},
  };
  for (const auto& c : kCases) {
    const std::string bytes = cp932("YEAR=2025\nAPR\n01 WORK\n" + c.line);
    std::FILE* f = file_of(bytes);
    const tally::CheckResult result = tally::check_schedule(f);
    std::fclose(f);
    if (!c.reason) {
      EXPECT_TRUE(result.findings.empty()) << c.line << ": " << result.findings[0].reason;
      continue;
    }
    ASSERT_EQ(result.findings.size(), 1u) << c.line;
    EXPECT_EQ(result.findings[0].line_number, 4) << c.line;
    EXPECT_STREQ(result.findings[0].reason, c.reason) << c.line;
  }
}

TEST(Check, FindsWhatConcernsTheFileAndOrder) {
  auto reasons = [](const std::string& schedule) {
    std::FILE* f = file_of(cp932(schedule));
    const tally::CheckResult result = tally::check_schedule(f);
    std::fclose(f);
    std::vector<std::string> out;
    for (const tally::Finding& finding : result.findings)
      out.push_back(std::to_string(finding.line_number) + " " + finding.reason);
    return out;
  };
  using tally::text::kCheckNoYear;
  EXPECT_EQ(reasons("APR\n01 WORK\n"), std::vector<std::string>{"0 " + std::string(kCheckNoYear)});
  EXPECT_EQ(reasons("year=2025\nAPR\n"),
            (std::vector<std::string>{"1 " + std::string(tally::text::kCheckYearNotAtStart),
                                      "0 " + std::string(kCheckNoYear)}));
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n02 WORK\n01 WORK\n"),
            std::vector<std::string>{"4 " + std::string(tally::text::kCheckOutOfOrder)});
  EXPECT_EQ(reasons("YEAR=2025\n01 WORK\nAPR\n   WORK\n"),
            (std::vector<std::string>{"2 " + std::string(tally::text::kCheckBeforeMonth),
                                      "4 " + std::string(tally::text::kCheckBeforeDay)}));
  // A year turning over is no disorder.
  EXPECT_TRUE(reasons("YEAR=2025\nDEC\n31 WORK\nYEAR=2026\nJAN\n01 WORK\n").empty());
}

TEST(Check, ReportSaysWhereAndWhy) {
  tally::CheckResult result;
  result.encoding = tally::SourceEncoding::kUtf8;
  result.findings = {{4, tally::text::kCheckTwoSpaces, "02  WORK"}, {0, tally::text::kCheckNoYear, ""}};
  EXPECT_EQ(tally::format_check(result),
            "SCHEDULE.txt: read as UTF-8\n"
            "SCHEDULE.txt:4: two spaces after the day number: the code is not read (one space is "
            "the layout): 02  WORK\n"
            "SCHEDULE.txt: no YEAR= line: nothing in the file is read\n");
  EXPECT_EQ(tally::format_check({}), "SCHEDULE.txt: every line is read as it looks\n");
}

}  // namespace
