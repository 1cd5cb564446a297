// Each Japanese text of the programs is the code-page-932 form of its readable text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "account.h"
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

// What a run writes on standard error fits 80 columns (a CP932 byte is a column) in
// either language, for line numbers up to 99,999 and up to 999 more lines; and so does
// every line of --help.
TEST(OwnTexts, TheRunsLinesFitEightyColumns) {
  namespace t = tally::text;
  auto fits = [](const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      if (end - start > 80) return false;
    return text.size() - start <= 80;
  };
  for (const auto language : {tally::Language::kEnglish, tally::Language::kJapanese}) {
    tally::set_language(language);
    for (const t::Reason* reason : t::kAllReasons) {
      if (!reason->account) continue;
      tally::Account one(20250401, 20250430), many(20250401, 20250430);
      tally::ScheduleEvent nothing{};
      nothing.kind = tally::ScheduleEvent::kNothing;
      one.take(99999, {{reason, 0}}, nothing);
      for (int line = 99999; line < 99999 + 1000; ++line) many.take(line, {{reason, 0}}, nothing);
      EXPECT_TRUE(fits(one.close())) << one.close();
      EXPECT_TRUE(fits(many.close())) << many.close();
    }
    const std::string stretches = tally::format(tally::say(t::kDates), 20250101, 20250331) +
                                  tally::say(t::kDatesJoin) +
                                  tally::format(tally::say(t::kDates), 20260401, 20261231);
    EXPECT_TRUE(fits(tally::format(tally::say(t::kNotCovered), stretches.c_str())));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kGapHint), 20250402)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kFileDays), 20250401, 20260331)));
    EXPECT_TRUE(fits(tally::format(tally::say(t::kReversedRange), 20250401, 20260331)));
    EXPECT_TRUE(fits(tally::say(t::kNoDays)));
    EXPECT_TRUE(fits(tally::say(t::kNothingCounted)));
    EXPECT_TRUE(fits(tally::say(t::kHelp)));
  }
  tally::set_language(tally::Language::kEnglish);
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
