// Each Japanese text of the programs is the code-page-932 form of its readable text.
#include <gtest/gtest.h>

#include <string>

#include "support/cp932.h"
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

}  // namespace
