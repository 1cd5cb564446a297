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
#include "text/unicode.h"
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

struct Read {
  Lines lines;
  std::vector<tally::LineFacts> facts;
  tally::FileMark mark;
};

Read read_all(const std::string& bytes) {
  std::FILE* f = file_of(bytes);
  tally::LineReader reader(f);
  Read read;
  std::string_view line;
  while (reader.next(line)) {
    read.lines.emplace_back(line);
    read.facts.push_back(reader.facts());
  }
  read.mark = reader.mark();
  std::fclose(f);
  return read;
}

Lines lines_of(const std::string& bytes) { return read_all(bytes).lines; }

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
    tally::FileMark mark;
  } kCases[] = {
      {"UTF-8", kSchedule, tally::FileMark::kNone},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kSchedule, tally::FileMark::kUtf8},
      {"UTF-16, little-endian", "\xFF\xFE" + utf16(kSchedule, false), tally::FileMark::kUtf16Le},
      {"UTF-16, big-endian", "\xFE\xFF" + utf16(kSchedule, true), tally::FileMark::kUtf16Be},
      {"CP932", cp932(kSchedule), tally::FileMark::kNone},
  };
  for (const auto& c : kCases) {
    const Read read = read_all(c.bytes);
    EXPECT_EQ(read.lines, expected) << c.name;
    EXPECT_EQ(read.mark, c.mark) << c.name;
  }
}

// Each line is read as what it is, whatever the lines around it are: a schedule that
// mixes UTF-8 and CP932 lines, or has a stray byte, reads as its lines mean.
TEST(SourceText, EachLineIsReadAsWhatItIs) {
  using E = tally::LineEncoding;
  const std::string utf8_day = "01 休暇 出張\n";
  const std::string cp932_day = cp932(utf8_day);
  const struct {
    const char* name;
    std::string line;
    std::string read;  // as CP932
    E encoding;
    std::size_t unreadable;
  } kCases[] = {
      {"ASCII", "01 WORK\n", "01 WORK\n", E::kAscii, 0},
      {"UTF-8", utf8_day, cp932_day, E::kUtf8, 0},
      {"CP932", cp932_day, cp932_day, E::kCp932, 0},
      {"UTF-8 with a stray Latin-1 byte", "01 休暇 caf\xE9\n", cp932("01 休暇 caf?\n"), E::kUtf8, 1},
      {"CP932 with a stray byte", cp932("01 休暇 ") + "\xFF\n", cp932("01 休暇 ?\n"), E::kCp932, 1},
      {"a lead byte before the line end", "# caf\xE9\n", "# caf?\n", E::kUtf8, 1},
      {"an emoji", "01 WORK \xF0\x9F\x98\x80\n", "01 WORK ?\n", E::kUtf8, 0},
  };
  // The same lines inside a file of the other kind, before and after.
  for (const auto& c : kCases) {
    for (const std::string& around : {std::string("02 WORK\n"), cp932("02 出社\n"), std::string("02 出社\n")}) {
      const Read read = read_all(around + c.line + around);
      ASSERT_EQ(read.lines.size(), 3u) << c.name;
      EXPECT_EQ(read.lines[1], c.read) << c.name;
      EXPECT_EQ(read.facts[1].encoding, c.encoding) << c.name;
      EXPECT_EQ(read.facts[1].unreadable, c.unreadable) << c.name;
      EXPECT_EQ(read.lines[0], around == "02 出社\n" ? cp932(around) : around) << c.name;
    }
  }
}

// Each line the way that means something: the reading that holds a code wins, a stray
// byte or a cut does not turn UTF-8 into CP932, CP932 half-width kana that happen to be
// UTF-8 stay CP932, and the older Japanese encodings are read.
TEST(SourceText, EachLineIsReadTheWayThatMeansSomething) {
  using E = tally::LineEncoding;
  const struct {
    const char* name;
    std::string before;  // the lines before it
    std::string line;
    std::string read;    // readable
    E encoding;
    std::size_t unreadable;
  } kCases[] = {
      {"UTF-8 code, a stray byte after it", "", "02 休暇 \xb1\n", "02 休暇 ?\n", E::kUtf8, 1},
      {"UTF-8 code, three stray bytes", "", "02 休暇\xb1\xb2\xb3\n", "02 休暇???\n", E::kUtf8, 3},
      {"UTF-8 marker, its last byte cut", "", "   出社 客先訪\xe5\x95\n", "   出社 客先訪?\n", E::kUtf8, 2},
      {"CP932 half-width kana that are UTF-8", "", "#\xc5\xbc\n", "#ﾅｼ\n", E::kCp932, 0},
      {"the same in a UTF-8 file", "# 予定\n", "#\xc5\xbc\n", "#?\n", E::kUtf8, 0},
      {"a CP932 remark in a UTF-8 file", "# 予定\n", cp932("# 予定表\n"), "# 予定表\n", E::kCp932, 0},
      {"EUC-JP code", "", "01 \xb5\xd9\xb2\xcb\n", "01 休暇\n", E::kEucJp, 0},
      {"EUC-JP remark after an EUC-JP code", "01 \xb5\xd9\xb2\xcb\n", "# \xcd\xbd\xc4\xea\n", "# 予定\n",
       E::kEucJp, 0},
      {"ISO-2022-JP code", "", "01 \x1b$B5Y2K\x1b(B visit\n", "01 休暇 visit\n", E::kIso2022Jp, 0},
      {"ISO-2022-JP marker", "", "   \x1b$B=P<R\x1b(B\n", "   出社\n", E::kIso2022Jp, 0},
      {"a byte-order mark before a line", "# 予定\n", "\xEF\xBB\xBF" "02 WORK\n", "02 WORK\n", E::kAscii, 0},
      {"a zero-width space before a UTF-8 line", "", "\xE2\x80\x8B" "02 休暇\n", "02 休暇\n", E::kUtf8, 0},
      // The code decides before the rule for well-formed UTF-8: a UTF-8 code beside a
      // character CP932 lacks stays UTF-8, though the line is CP932 half-width kana too.
      {"a UTF-8 code beside a character CP932 lacks", "", "01 出社 \xC3\xBC" "ber\n", "01 出社 ?ber\n",
       E::kUtf8, 0},
      // A line well-formed in CP932 that UTF-8 breaks: UTF-8 when its well-formed
      // Japanese bytes are at least twice its broken ones, or as many in a file known as
      // UTF-8.
      {"UTF-8 with twice as many good bytes as broken", "", "# 日本\xa1\xb1\xb2\n", "# 日本???\n", E::kUtf8, 3},
      {"as many good as broken bytes", "", "# 日\xa1\xb1\xb2\n", "# 譌･｡ｱｲ\n", E::kCp932, 0},
      {"as many good as broken bytes, in a UTF-8 file", "# 予定\n", "# 日\xa1\xb1\xb2\n", "# 日???\n",
       E::kUtf8, 3},
      // Neither reading whole: the one that leaves fewer bytes unread, UTF-8 on a tie.
      {"one byte unread either way", "", "# 日\xff\n", "# 日?\n", E::kUtf8, 1},
      {"more bytes unread as UTF-8", "", "# \xa1\xb1\xff\n", "# ｡ｱ?\n", E::kCp932, 1},
  };
  for (const auto& c : kCases) {
    const Read read = read_all(c.before + c.line);
    ASSERT_FALSE(read.lines.empty()) << c.name;
    EXPECT_EQ(read.lines.back(), cp932(c.read)) << c.name;
    EXPECT_EQ(read.facts.back().encoding, c.encoding) << c.name;
    EXPECT_EQ(read.facts.back().unreadable, c.unreadable) << c.name;
  }
}

// The reading whose code field holds a code wins, for each of the six codes: a CP932
// code with a UTF-8 remark (a line pasted together), which read as UTF-8 would lose its
// code or leave bytes unread.
TEST(SourceText, TheReadingThatHoldsACodeWinsForEachCode) {
  const std::string japanese_remark = "日本語日本";  // UTF-8, and well-formed CP932 too
  const std::string latin_remark = cp932("休") + "日日";
  for (const char* code : {tally::text::kWork, tally::text::kNotWorked, tally::text::kHolidayWork,
                           tally::text::kLeave, tally::text::kClosure, tally::text::kOffice}) {
    const bool latin = static_cast<unsigned char>(code[0]) < 0x80;
    const std::string line = "01 " + std::string(code) + " " + (latin ? latin_remark : japanese_remark) + "\n";
    const Read read = read_all(line);
    ASSERT_EQ(read.lines.size(), 1u) << code;
    EXPECT_EQ(read.lines[0], line) << code;
    EXPECT_EQ(read.facts[0].encoding, tally::LineEncoding::kCp932) << code;
    EXPECT_EQ(read.facts[0].unreadable, 0u) << code;
  }
}

// A line longer than a read is read one way from its start to its end: a character cut
// by the read's end is whole, and its bytes are named once.
TEST(SourceText, ALongLineIsReadOneWay) {
  for (const bool utf8 : {true, false}) {
    std::string line = "# ";
    while (line.size() < 100000) line += "出社";
    const Read read = read_all((utf8 ? line : cp932(line)) + "\n02 WORK\n");
    std::string text;
    std::size_t unreadable = 0;
    for (std::size_t i = 0; i + 1 < read.lines.size(); ++i) {
      text += read.lines[i];
      unreadable += read.facts[i].unreadable;
    }
    EXPECT_EQ(text, cp932(line) + "\n");
    EXPECT_EQ(unreadable, 0u);
    EXPECT_EQ(read.lines.back(), "02 WORK\n");
  }
}

// LF CR line ends join nothing; a CR alone does, wherever a read ends.
TEST(SourceText, ACarriageReturnAloneIsFoundWhereverItIs) {
  EXPECT_FALSE(read_all("01 WORK\n\r02 WORK\n\r").facts[1].lone_cr);
  for (std::size_t at : {std::size_t{100}, std::size_t{65535}, std::size_t{65536}}) {
    std::string bytes = "#" + std::string(at - 1, 'x');  // the CR is byte `at`
    bytes += "\r02 WORK\n";
    const Read read = read_all(bytes);
    bool found = false;
    for (const auto& facts : read.facts) found = found || facts.lone_cr;
    EXPECT_TRUE(found) << at;
  }
}

TEST(SourceText, Utf8FormIsCheckedStrictly) {
  const struct {
    std::string bytes;
    bool valid;
    std::size_t unreadable;
  } kCases[] = {
      {"plain", true, 0},
      {"出社", true, 0},
      {"\xF0\x9F\x98\x80", true, 0},  // beyond the BMP
      {"\xC0\x80", false, 2},          // overlong
      {"\xE0\x80\x80", false, 3},      // overlong
      {"\xED\xA0\x80", false, 3},      // a surrogate
      {"\xF4\x90\x80\x80", false, 4},  // past U+10FFFF
      {"\xE5\x87", false, 2},          // cut off
      {"\x8f\x6f\x8e\xd0", false, 3},  // 出社 in CP932: two stray bytes and a broken start
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::is_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(platform::utf8_unreadable_bytes(c.bytes), c.unreadable) << c.bytes;
  }
}

TEST(SourceText, Utf16ConversionIsTheSameInPiecesOfAnySize) {
  const std::string expected = cp932(kSchedule) + "A?B?C";
  // A pair of surrogates (U+1F600, which CP932 lacks) and a lone high surrogate, whose
  // next unit is kept.
  const std::string tail_le = std::string("A\0\x3D\xD8\x00\xDE" "B\0\x00\xD8" "C\0", 12);
  const std::string tail_be = std::string("\0A\xD8\x3D\xDE\x00" "\0B\xD8\x00" "\0C", 12);
  const struct {
    bool big_endian;
    std::string bytes;
  } kCases[] = {
      {false, utf16(kSchedule, false) + tail_le},
      {true, utf16(kSchedule, true) + tail_be},
  };
  for (const auto& c : kCases) {
    for (std::size_t piece = 1; piece <= 5; ++piece) {
      tally::Utf16ToCp932 to(c.big_endian);
      std::string out;
      for (std::size_t i = 0; i < c.bytes.size(); i += piece) to.convert(c.bytes.substr(i, piece), out);
      to.finish(out);
      EXPECT_EQ(out, expected) << c.big_endian << " in pieces of " << piece;
    }
  }
  // A lone surrogate at the very end, and a lone low one (UTF-16 LE).
  const auto from_le = [](const std::string& bytes) {
    tally::Utf16ToCp932 to(false);
    std::string out;
    to.convert(bytes, out);
    to.finish(out);
    return out;
  };
  EXPECT_EQ(from_le(std::string("x\0\0\xD8", 4)), "x?");
  EXPECT_EQ(from_le(std::string("\0\xDCx\0", 4)), "?x");
}

TEST(SourceText, ACharacterCp932LacksMatchesNoCode) {
  platform::Cp932Writer writer;
  std::string out;
  writer.append_utf8("01 caf\xC3\xA9\n02 WORK\n03 \xE5", out);  // é has no CP932 form; 出 cut off
  EXPECT_EQ(out, "01 caf?\n02 WORK\n03 ?");
}

TEST(ConsoleText, ControlBytesShowAsCatVShowsThem) {
  EXPECT_EQ(platform::cp932_visible_controls("00 \x1b]0;PWNED\a\x1b[31mRED\x7f\n\t" + cp932("出社")),
            "00 ^[]0;PWNED^G^[[31mRED^?\n\t" + cp932("出社"));
}

// What --check finds in the line after a schedule's first day line; "": nothing.
TEST(Check, FindsEachLineTheTallyReadsOtherwiseThanItLooks) {
  namespace t = tally::text;
  const struct {
    std::string line;  // readable, stored as CP932
    std::string reason;
  } kCases[] = {
      {"02 WORK\n", ""},
      {"02 WORK visit\n", ""},
      {"02\n", ""},  // a day without a code
      {"   出社\n", ""},
      {"# a remark\n", ""},
      {"  a remark after two spaces\n", ""},
      {"  15 people came\n", ""},
      {"　a remark after a full-width space\n", ""},
      {"\n", ""},
      {"MAY\n", ""},
      {"YEAR=2025\n", ""},
      {"02  WORK\n", t::kCheckTwoSpaces.check.en},
      {"02 work\n", t::kCheckLowercase.check.en},
      {"02 Nowk\n", t::kCheckLowercase.check.en},
      {"02 WRK\n", t::kCheckUnknownCode.check.en},
      {"02 WORKS\n", t::kCheckCodeRunsOn.check.en},
      {"02 WORK", t::kCheckNoLineEnd.check.en},
      {"2 WORK\n", t::kCheckOneDigitDay.check.en},
      {"02\tWORK\n", t::kCheckTabAfterDay.check.en},
      {"02　WORK\n", t::kCheckWideSpaceAfterDay.check.en},
      {"02-WORK\n", t::kCheckNoSpaceAfterDay.check.en},
      {"０２ WORK\n", t::kCheckWideDigits.check.en},
      {" 02 WORK\n", t::kCheckBlankBeforeDay.check.en},
      {"  02 WORK\n", t::kCheckBlankBeforeDay.check.en},
      {"ＭＡＹ\n", t::kCheckWideMonth.check.en},
      {"  出社\n", t::kCheckIndent.check.en},
      {"    出社\n", t::kCheckIndent.check.en},
      {"　出社\n", t::kCheckIndent.check.en},
      {"\t出社\n", t::kCheckTab.check.en},
      {"Apr\n", t::kCheckMonthHeader.check.en},
      {"MAYDAY\n", t::kCheckMonthHeader.check.en},
      {"year=2026\n", t::kCheckYearNotAtStart.check.en},
      {"YEAR= 2025\n", "the year needs four digits right after YEAR=: it is read as 202"},
      {"YEAR=２０２５\n", "the year needs four digits right after YEAR=: it is read as 0"},
      {"YEAR=25\n", "the year needs four digits right after YEAR=: it is read as 25"},
      {"01\n", ""},  // the same day again, as a second line for its codes
      {"02 WORK\t\n", t::kCheckTabAfterCode.check.en},
      {"02 休暇　客先訪問\n", t::kCheckWideSpaceAfterCode.check.en},
      {"02 ＷＯＲＫ\n", t::kCheckWideCode.check.en},
      {"02  \tWORK\n", t::kCheckTab.check.en},
      {"02 休 暇\n", t::kCheckUnknownCode.check.en},
      {"　　出社 visit\n", t::kCheckIndent.check.en},
      {" \u3000出社\n", t::kCheckIndent.check.en},
      {" \t出社\n", t::kCheckTab.check.en},
      {"Maybe tomorrow\n", ""},
      {"apr-2025\n", t::kCheckMonthHeader.check.en},
      {"APRIL\n", t::kCheckMonthHeader.check.en},
      {"  02  the second\n", ""},
      // A day field that is not two digits gives a day all the same; a blank or a stray
      // character where a continuation line's third blank belongs leaves a remark.
      {" 2 WORK\n", "the day is not two digits (01 to 31): it is read as day 2"},
      {"2x WORK\n", "the day is not two digits (01 to 31): it is read as day 2"},
      {"  $出社\n", t::kCheckIndent.check.en},
      {"  5出社 visit\n", t::kCheckIndent.check.en},
      {"  \x11出社\n", t::kCheckIndent.check.en},
      {"  V 出社\n", t::kCheckIndent.check.en},
      {"  ｭ 出社\n", t::kCheckIndent.check.en},
      {"  ※出社\n", ""},
      {"  #出社日\n", ""},
      {"01 NOWK\n",
       cp932("a second working-day code for 20250401 (WORK NOWK EXWK 休暇: one a day); a run over it "
             "stops here")},
      {"03 WORK\n", "a gap: the day before this one is missing (20250403 follows 20250401); a run over both stops here"},
      {"31 WORK\n", "a gap: the day before this one is missing (20250431 follows 20250401); a run over both stops here"},
      // A code after the code, as a line end lost between two lines leaves it; a remark
      // that merely holds a code's letters is none.
      {"02 WORK   出社\n", t::kCheckJoinedCode.check.en},
      {"02 WORK visit   出社\n", t::kCheckJoinedCode.check.en},
      {"02 WORK visit02 出社\n", t::kCheckJoinedCode.check.en},
      {"02 WORK   出社", t::kCheckJoinedCode.check.en},
      {"   臨休   出社 visit\n", t::kCheckJoinedCode.check.en},
      {"02 WORK   出社予定\n", ""},
      {"02 WORK 102 WORK\n", ""},
      {"02 NOWK WORK from home\n", ""},
      // A marker given the day a second time; another marker is no repeat.
      {"   臨休\n", ""},
      {"01 出社\n", ""},
      {"00 WORK\n", t::kCheckDayRange.check.en},
      {std::string("02 WORK \0visit\n", 15), t::kCheckZeroByte.check.en},
  };
  for (const auto& c : kCases) {
    const std::string bytes = cp932("YEAR=2025\nAPR\n01 WORK\n" + c.line);
    std::FILE* f = file_of(bytes);
    const tally::CheckResult result = tally::check_schedule(f);
    std::fclose(f);
    if (c.reason.empty()) {
      EXPECT_TRUE(result.findings.empty()) << c.line << ": " << result.findings[0].text;
      continue;
    }
    ASSERT_EQ(result.findings.size(), 1u) << c.line;
    EXPECT_EQ(result.findings[0].line_number, 4) << c.line;
    EXPECT_EQ(result.findings[0].text, c.reason) << c.line;
  }
}

// Findings as "LINE REASON", for schedules given as bytes.
std::vector<std::string> reasons_of(const std::string& bytes) {
  std::FILE* f = file_of(bytes);
  const tally::CheckResult result = tally::check_schedule(f);
  std::fclose(f);
  std::vector<std::string> out;
  for (const tally::Finding& finding : result.findings)
    out.push_back(std::to_string(finding.line_number) + " " + finding.text);
  return out;
}

TEST(Check, FindsWhatConcernsTheFileAndOrder) {
  auto reasons = [](const std::string& schedule) { return reasons_of(cp932(schedule)); };
  namespace t = tally::text;
  using V = std::vector<std::string>;
  auto at = [](int line, const std::string& reason) { return std::to_string(line) + " " + reason; };
  EXPECT_EQ(reasons("APR\n01 WORK\n"), V{at(0, t::kCheckNoYear.check.en)});
  EXPECT_EQ(reasons("year=2025\nAPR\n"), (V{at(1, t::kCheckYearNotAtStart.check.en), at(0, t::kCheckNoYear.check.en)}));
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n02 WORK\n01 WORK\n"), V{at(4, t::kCheckOutOfOrder.check.en)});
  // A date before the one above it that a missing month header or year line explains.
  EXPECT_EQ(reasons("YEAR=2025\nMAR\n31 WORK\n01 WORK\n"),
            V{at(4, "a date before the day line above it: is APR missing above it?")});
  EXPECT_EQ(reasons("YEAR=2025\nDEC\n31 WORK\nJAN\n01 WORK\n"),
            V{at(5, "a date before the day line above it: is YEAR=2026 missing above it?")});
  // A marker given one date twice, however the lines give it.
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n01 WORK\n   出社\n   臨休\n01 出社\n02 出社\n   出社\n"),
            (V{at(6, cp932("a second 出社 for 20250401: it is counted again")),
               at(8, cp932("a second 出社 for 20250402: it is counted again"))}));
  EXPECT_EQ(reasons("YEAR=2025\n01 WORK\nAPR\n   WORK\n"),
            (V{at(2, t::kCheckBeforeMonth.check.en), at(4, t::kCheckBeforeDay.check.en)}));
  // A year turning over is no disorder.
  EXPECT_TRUE(reasons("YEAR=2025\nDEC\n31 WORK\nYEAR=2026\nJAN\n01 WORK\n").empty());
  // A date the calendar rejects, once however many lines give it.
  EXPECT_EQ(reasons("YEAR=2025\nFEB\n28 WORK\n29 WORK\n   出社\n"),
            V{at(4, "not a date of the calendar (20250229): a run whose range holds it ends here")});
  // A 0x1A byte ends the text: named at its line, with the lines it hides; at the very
  // end, as old editors wrote it, it hides nothing and is no finding.
  EXPECT_TRUE(reasons("YEAR=2025\nAPR\n01 WORK\n\x1a").empty());
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n01 WORK\n02 WORK\n\x1a" "03 WORK\n04 WORK\n"),
            V{at(5, "a byte 1A ends the text here: the rest of this line and the 1 line(s) after it "
                    "are not read")});
  // A carriage return alone joins two lines into one.
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n01 WORK\r02 WORK\n"),
            (V{at(3, t::kCheckLoneCr.check.en), at(3, t::kCheckCodeRunsOn.check.en)}));
  // A line longer than a read: its tail is named at the file's own line number, and the
  // lines after it keep theirs.
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n#" + std::string(9998, 'x') + "02 WORK\n02 work\n"),
            (V{at(3, "the line runs past 9,998 bytes: its bytes from there on are read as a line of "
                     "their own, here a day line"),
               at(4, t::kCheckLowercase.check.en)}));
  // However many reads it takes, a line is named once for each of its reasons.
  EXPECT_EQ(reasons("YEAR=2025\nAPR\n#" + std::string(100000, 'x') + "\n02 work\n"),
            (V{at(3, "the line runs past 9,998 bytes: its bytes from there on are read as a line of "
                     "their own, here a line that is not read"),
               at(4, t::kCheckLowercase.check.en)}));
}

TEST(Check, SaysHowTheFileWasReadAndNamesUnreadableBytes) {
  namespace t = tally::text;
  const std::string utf8 = "YEAR=2025\nAPR\n01 休暇\n02 WORK\n";
  auto report = [](const std::string& bytes) {
    std::FILE* f = file_of(bytes);
    const std::string out = tally::format_check(tally::check_schedule(f));
    std::fclose(f);
    return out;
  };
  const std::string fine = "SCHEDULE.txt: every line is read as it looks\n";
  EXPECT_EQ(report(utf8), "SCHEDULE.txt: read as UTF-8\n" + fine);
  EXPECT_EQ(report("\xEF\xBB\xBF" + utf8), "SCHEDULE.txt: read as UTF-8 with a byte-order mark\n" + fine);
  EXPECT_EQ(report(cp932(utf8)), "SCHEDULE.txt: read as CP932\n" + fine);
  EXPECT_EQ(report("\xFF\xFE" + utf16(utf8, false)),
            "SCHEDULE.txt: read as UTF-16 LE, by its byte-order mark\n" + fine);
  EXPECT_EQ(report(utf8 + cp932("03 休暇\n")),
            "SCHEDULE.txt: read line by line: 1 lines as UTF-8, 1 lines as CP932\n" + fine);
  EXPECT_EQ(report(cp932(utf8) + "03 \xb5\xd9\xb2\xcb\n" + "04 \x1b$B5Y2K\x1b(B\n"),
            "SCHEDULE.txt: read line by line: 1 lines as CP932, 1 lines as EUC-JP, 1 lines\n"
            "  as ISO-2022-JP\n" + fine);
  EXPECT_EQ(report(utf8 + "03 W\xFFRK\n"),
            "SCHEDULE.txt:5: 1 byte(s) neither CP932 nor UTF-8: each is read as ?, which\n"
            "  matches no code: 03 W?RK\n"
            "SCHEDULE.txt:5: a code that is none of WORK NOWK EXWK \x8b\x78\x89\xc9 "
            "\x97\xd5\x8b\x78 \x8f\x6f\x8e\xd0: it is not\n  counted: 03 W?RK\n"
            "SCHEDULE.txt: read as UTF-8\n");
  // Where a 0x1A byte ends the text: the line it ends at, with no text after the reason.
  EXPECT_EQ(report(utf8 + "\x1a" "03 WORK\n"),
            "SCHEDULE.txt:5: a byte 1A ends the text here: the rest of this line and the 0\n"
            "  line(s) after it are not read\n"
            "SCHEDULE.txt: read as UTF-8\n");
  // UTF-16 without its mark: said once, not as a zero byte in every line, and first,
  // before the bytes it leaves unread.
  EXPECT_EQ(report(utf16(utf8, false)),
            "SCHEDULE.txt:1: zero bytes between the letters: UTF-16 without a byte-order\n"
            "  mark, which is not read; save it with one, or as UTF-8: Y\n"
            "SCHEDULE.txt: read as CP932\n");
  EXPECT_EQ(reasons_of(utf16("# 予定\n" + utf8, false)).at(0),
            "1 " + std::string(t::kCheckUtf16NoMark.check.en));
  // Invisible characters at a line's start: read as nothing, and said.
  EXPECT_EQ(report(utf8 + "\xEF\xBB\xBF\xE2\x80\x8B" "03 WORK\n"),
            "SCHEDULE.txt:5: 2 invisible character(s) at the start (a byte-order mark, a\n"
            "  zero-width space): read as nothing: 03 WORK\n"
            "SCHEDULE.txt: read as UTF-8\n");
}

// Findings go out as they come, and one cause found on many lines is shown a few times,
// then folded into one line.
TEST(Check, ReportSaysWhereAndWhyAndFoldsACauseRepeated) {
  namespace t = tally::text;
  std::string out;
  tally::CheckReport report([&](const std::string& text) { out += text; });
  report.take({4, &t::kCheckTwoSpaces, t::kCheckTwoSpaces.check.en, "02  WORK"});
  // Within 80 columns: a long finding over two lines.
  EXPECT_EQ(out,
            "SCHEDULE.txt:4: two spaces after the day number: the code is not read (one\n"
            "  space is the layout): 02  WORK\n");
  // The schedule's line is never broken at a blank of its own: beside the reason where
  // it fits, else below it, cut where even that line cannot hold it.
  std::string own;
  tally::CheckReport own_report([&](const std::string& text) { own += text; });
  own_report.take({4, &t::kCheckLowercase, t::kCheckLowercase.check.en, "02 work  visited the client today"});
  own_report.take({5, &t::kCheckLowercase, t::kCheckLowercase.check.en, "02 work " + std::string(100, 'x')});
  EXPECT_EQ(own,
            "SCHEDULE.txt:4: a code in lower case: it is not counted:\n"
            "  02 work  visited the client today\n"
            "SCHEDULE.txt:5: a code in lower case: it is not counted:\n"
            "  02 work " + std::string(67, 'x') + "...\n");
  for (int line = 10; line < 40; ++line)
    report.take({line, &t::kCheckBeforeMonth, t::kCheckBeforeMonth.check.en, "01 WORK"});
  report.take({0, &t::kCheckNoYear, t::kCheckNoYear.check.en, ""});
  tally::CheckSummary summary;
  summary.utf8_lines = 3;
  report.finish(summary);
  EXPECT_EQ(out,
            "SCHEDULE.txt:4: two spaces after the day number: the code is not read (one\n"
            "  space is the layout): 02  WORK\n"
            "SCHEDULE.txt:10: a day line before the first month header: not read: 01 WORK\n"
            "SCHEDULE.txt:11: a day line before the first month header: not read: 01 WORK\n"
            "SCHEDULE.txt:12: a day line before the first month header: not read: 01 WORK\n"
            "SCHEDULE.txt: no YEAR= line: nothing in the file is read\n"
            "SCHEDULE.txt: and 27 more lines like line 10 (day before any month)\n"
            "SCHEDULE.txt: read as UTF-8\n");
  EXPECT_TRUE(report.found_any());

  tally::CheckResult nothing;
  nothing.summary.cp932_lines = 2;
  EXPECT_EQ(tally::format_check(nothing),
            "SCHEDULE.txt: read as CP932\nSCHEDULE.txt: every line is read as it looks\n");
  nothing.summary.utf8_lines = 5;
  nothing.summary.mark = tally::FileMark::kUtf8;
  EXPECT_EQ(tally::format_check(nothing),
            "SCHEDULE.txt: read line by line after a UTF-8 byte-order mark: 5 lines as\n"
            "  UTF-8, 2 lines as CP932\nSCHEDULE.txt: every line is read as it looks\n");
}

}  // namespace
