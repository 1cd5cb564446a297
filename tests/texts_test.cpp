// Each Japanese text of the programs is the code-page-932 form of its readable text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "account.h"
#include "check.h"
#include "columns.h"
#include "format.h"
#include "language.h"
#include "messages.h"
#include "support/cp932.h"
#include "text/unicode.h"
#include "texts.h"

namespace {

using testing_support::cp932;

TEST(JapaneseTexts, AreTheCp932BytesOfTheirReadableForm) {
  namespace t = tally::text;
  const struct {
    const char* bytes;
    const char* readable;
  } kTexts[] = {
      {t::kLeave, "休暇"},
      {t::kClosure, "臨休"},
      {t::kOffice, "出社"},
      {t::kYearError, "schedule.txt error 集計開始日=%d ﾌｧｲﾙ年度=%d"},
      {t::kGap, "日付不連続 %d %d"},
      {t::kDoubleStatus, "ERROR %d 複数の就業ﾃﾞｰﾀ\n"},
      {t::kNoDayInRange, "rostrix error 集計範囲はschedule.txtに含まれない\n"},
      {t::kReportCounts, "勤務日数=%lld 不稼働日数=%lld 有給休暇=%lld 休日勤務=%lld 合計=%lld\n"},
      {t::kReportFormula, "稼働率=(%lld+%lld)/%lld="},
      {t::kReportRate, "%6.2lf%% 基準稼働率(3/5)=%6.2lf%% 残余不稼働日数=%6.2lf\n"},
      {t::kReportDays, "経過日数=%lld 出社(交通費支給)日数=%lld 臨時休業=%lld\n"},
  };
  for (const auto& c : kTexts) EXPECT_EQ(std::string(c.bytes), cp932(c.readable)) << c.readable;
  EXPECT_EQ(std::string(t::kLeave), "\x8b\x78\x89\xc9");
}

// The printf conversions of a format, in order: what the arguments must fit.
std::string conversions(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p && !std::isalpha(static_cast<unsigned char>(*p)) && *p != '%') ++p;
    while (*p == 'l') out += *p++;
    out += *p;
    out += ' ';
  }
  return out;
}

// rostrix's own texts: each Japanese one is well-formed CP932 and takes the same
// arguments in the same order as its English one; every brief fits its place.
TEST(OwnTexts, BothLanguagesTakeTheSameArguments) {
  namespace t = tally::text;
  std::vector<const t::Text*> texts(std::begin(t::kAllTexts), std::end(t::kAllTexts));
  for (const t::Reason* reason : t::kAllReasons) {
    texts.push_back(&reason->check);
    texts.push_back(&reason->brief);
    EXPECT_EQ(conversions(reason->brief.en), "") << reason->brief.en;
  }
  for (const t::Text* text : texts) {
    EXPECT_TRUE(platform::is_cp932(text->ja)) << text->en;
    EXPECT_EQ(conversions(text->en), conversions(text->ja)) << text->en;
  }
}

// Every line a text holds, and how many there are.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool fits(const std::string& text) {
  for (const std::string& line : lines_of(text))
    if (tally::columns(line) > tally::kColumns) return false;
  return true;
}

// What a run writes on standard error fits 80 columns (a CP932 byte is a column) in
// either language, however large its numbers: a line is folded where it would not; and
// so does every line of --help and --check, a finding taking two lines at most.
TEST(OwnTexts, TheRunsLinesFitEightyColumns) {
  namespace t = tally::text;
  for (const auto language : {tally::Language::kEnglish, tally::Language::kJapanese}) {
    tally::set_language(language);
    for (const t::Reason* reason : t::kAllReasons) {
      tally::ScheduleEvent nothing{};
      nothing.kind = tally::ScheduleEvent::kNothing;
      for (const std::int64_t first : {std::int64_t{12}, std::int64_t{99999}, std::int64_t{999999999999},
                                       std::int64_t{9000000000000000000}}) {
        tally::Account one(20250401, 20250430), many(20250401, 20250430);
        one.take(first, {{reason, 0}}, nothing);
        for (std::int64_t line = first; line < first + 1000; ++line) many.take(line, {{reason, 0}}, nothing);
        if (!reason->account) continue;
        const std::string shown_one = tally::fold(one.close()), shown_many = tally::fold(many.close());
        EXPECT_TRUE(fits(shown_one)) << shown_one;
        EXPECT_TRUE(fits(shown_many)) << shown_many;
        // Up to 99,999: one line, unfolded.
        if (first <= 99999) {
          EXPECT_EQ(lines_of(shown_many).size(), 1u) << shown_many;
        }
      }
      // --check: a finding of a long schedule line, with a line number of 12 digits.
      std::string out;
      tally::CheckReport report([&](const std::string& text) { out += text; });
      const std::string schedule_line = "02 WORK " + std::string(200, 'x') + "\t" + std::string(20, 'y');
      report.take({999999999999, reason, tally::format(tally::say(reason->check), 0, 0), schedule_line});
      EXPECT_TRUE(fits(out)) << out;
      EXPECT_LE(lines_of(out).size(), 2u) << out;
    }
    const std::string stretches = tally::format(tally::say(t::kDates), 20250101, 20250331) +
                                  tally::say(t::kDatesJoin) +
                                  tally::format(tally::say(t::kDates), 20260401, 20261231);
    EXPECT_TRUE(fits(tally::format(tally::say(t::kNotCovered), stretches.c_str())));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kGapHint), 20250402)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kGapNotFollowing), 20250402, 20250430)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kFileDays), 20250401, 20260331)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kReversedRange), 20250401, 20260331)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kBothNoDate), 20254016, 20260351)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kYearNote), 99999LL, 202)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kYearStopHint), 20221201, 2023, 99999LL)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kImpossibleCount), t::kOffice, 99999LL, 99999LL)));
    EXPECT_TRUE(fits(tally::say(t::kNoDays)));
    EXPECT_TRUE(fits(tally::say(t::kNothingCounted)));
    EXPECT_TRUE(fits(tally::say(t::kHelp)));
  }
  tally::set_language(tally::Language::kEnglish);
}

// Folding: at the last blank that fits in the line's second half, else between two
// characters (never inside a double-byte one); the rest indented by two blanks; with a
// limit of lines, the last cut with "...". Tabs reach the next multiple of eight.
TEST(OwnTexts, ALongLineIsFoldedToFit) {
  const std::string words = "rostrix: SCHEDULE.txt:123456789012: a tab in the indent; 123456789 more (rostrix --check)";
  const struct {
    std::string text;
    std::size_t max_lines;
    std::string folded;
  } kCases[] = {
      {"short\n", 0, "short\n"},
      {words + "\n", 0,
       "rostrix: SCHEDULE.txt:123456789012: a tab in the indent; 123456789 more\n  (rostrix --check)\n"},
      {std::string(100, 'x'), 0, std::string(80, 'x') + "\n  " + std::string(20, 'x')},
      {std::string(79, 'x') + cp932("本本"), 0, std::string(79, 'x') + "\n  " + cp932("本本")},  // not split
      {std::string(200, 'x'), 2, std::string(80, 'x') + "\n  " + std::string(75, 'x') + "..."},
      {"\t" + std::string(75, 'x'), 0, "\t" + std::string(72, 'x') + "\n  xxx"},
  };
  for (const auto& c : kCases) {
    const std::string folded = tally::fold(c.text, tally::kColumns, c.max_lines);
    EXPECT_EQ(folded, c.folded) << c.text;
    EXPECT_TRUE(fits(folded)) << folded;
  }
}

TEST(OwnTexts, TheLanguageIsTheLocales) {
  using tally::Language;
  const struct {
    const char* locale;
    Language language;
  } kCases[] = {
      {"ja_JP.UTF-8", Language::kJapanese}, {"ja_JP.eucJP", Language::kJapanese},
      {"ja", Language::kJapanese},          {"ja_JP", Language::kJapanese},
      {"C", Language::kEnglish},            {"C.UTF-8", Language::kEnglish},
      {"en_US.UTF-8", Language::kEnglish},  {"", Language::kEnglish},
      {"jam", Language::kEnglish},          {"POSIX", Language::kEnglish},
  };
  for (const auto& c : kCases) EXPECT_EQ(tally::language_of(c.locale), c.language) << c.locale;
}

}  // namespace
