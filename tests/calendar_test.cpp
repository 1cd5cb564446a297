/*
 * Checks the calendar functions three ways: against worked examples, against an independent
 * civil-date algorithm written out here, and against the reference implementation. The civil
 * functions cover real dates, while the reference also covers day numbers the calendar accepts
 * though no such date exists, such as 31 April. The table of rejected dates serves two tests, one
 * reading the message as a value and one letting calcdayx end a child process. Since a rejected
 * date ends the process, the comparison loops must skip such dates before calling calcdayx.
 */
#include "calendar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/reference_calendar.h"

namespace {

using tally::calcdate;
using tally::calcdayx;
using tally::weekdayno;

// Howard Hinnant's days_from_civil: days since 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February count as months of the year before, so a leap day falls at the very end
  // of the shifted year.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is moved down by 399 first to get the
  // floor.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 March gives 0, and 29 February gives (153 * 11 + 2) / 5 + 29 - 1 = 365.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Its inverse, civil_from_days, giving the date as YYYYMMDD.
long long civil_from_days(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1 =
  // 145999, which gives year 399; without the last term it would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return (y + (m <= 2)) * 10000 + m * 100 + d;
}

bool is_leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

TEST(Calendar, WorkedExamples) {
  // A day past the month's end runs on into the next month: 20230431 has the serial of 1 May, and
  // 20240230 that of 1 March.
  const struct {
    double date;
    double serial;
  } kSerials[] = {
      {19000101, 0},     {19000102, 1},     {19001231, 364},   {19010101, 365},
      {20000229, 36583}, {20231231, 45289}, {20240101, 45290}, {20230431, 45045},
      {20240230, 45350}, {20240231, 45351}, {20240229, 45349},
  };
  for (const auto& c : kSerials) EXPECT_EQ(calcdayx(c.date), c.serial) << c.date;

  const struct {
    int date;
    int weekday;
  } kWeekdays[] = {{19000101, 2}, {20231231, 1}, {20240101, 2}, {20240229, 5}};
  for (const auto& c : kWeekdays) EXPECT_EQ(weekdayno(c.date), c.weekday) << c.date;

  // A non-date is normalised even when 0 days are added. A step back from 19000101 does not reach
  // December 1899 but gives day 00.
  const struct {
    double date, n, result;
  } kNext[] = {
      {20231231, 1, 20240101},  {20240228, 1, 20240229},   {20230228, 1, 20230301},
      {20240229, 1, 20240301},  {19991231, 1, 20000101},   {20241231, 1, 20250101},
      {20240301, -1, 20240229}, {20230101, 365, 20240101}, {20230431, 1, 20230502},
      {20230431, 0, 20230501},  {19000101, -1, 19000100},
  };
  for (const auto& c : kNext) EXPECT_EQ(calcdate(c.date, c.n), c.result) << c.date << " " << c.n;
}

TEST(Calendar, WeekdayNames) {
  const char* kNames[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  for (int w = 1; w <= 7; ++w) EXPECT_STREQ(tally::weekday_name(w), kNames[w - 1]);
}

// The year is checked before the month and the month before the day, so 18991301 reports its year.
// The negative date shows -2024 because the year is rounded down, not toward zero.
const struct {
  double date;
  const char* message;
} kRejected[] = {
    {18991231, "calcdayx ---> yy error 1899.000000\n"},
    {0, "calcdayx ---> yy error 0.000000\n"},
    {-20230101, "calcdayx ---> yy error -2024.000000\n"},
    {20231301, "calcdayx ---> mm error 13.000000\n"},
    {20230001, "calcdayx ---> mm error 0.000000\n"},
    {99999999, "calcdayx ---> mm error 99.000000\n"},
    {18991301, "calcdayx ---> yy error 1899.000000\n"},
    {20230100, "calcdayx ---> dd error 0.000000\n"},
    {20230132, "calcdayx ---> dd error 32.000000\n"},
    {20230229, "calcdayx error leap year february dd=29.000000\n"},
    {21000229, "calcdayx error leap year february dd=29.000000\n"},
};

TEST(Calendar, ChecksInOrderWithTheirMessages) {
  for (const auto& c : kRejected) {
    auto message = tally::date_check_message(c.date);
    ASSERT_TRUE(message.has_value()) << c.date;
    EXPECT_EQ(*message, c.message) << c.date;
  }
  // An empty result means accepted. Day 31 passes in every month but February.
  EXPECT_FALSE(tally::date_check_message(20240229));
  EXPECT_FALSE(tally::date_check_message(20230431));
}

// Standard output goes to standard error inside the child, so one stream shows the
// order: what was printed before, the message, then the termination line.
std::string escape_regex(const std::string& s) {
  // The messages hold full stops, which unescaped would match any character in the pattern.
  std::string out;
  for (char c : s) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

TEST(CalendarDeathTest, RejectedDateEndsWithStatus3AfterFlushingOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : kRejected) {
    // The closing $ makes the match fail if anything, such as "never printed", follows the
    // termination line.
    std::string expected =
        "listed before\n" + escape_regex(c.message) + "Abnormal program termination\n$";
    EXPECT_EXIT(
        {
          dup2(2, 1);
          std::printf("listed before\n");
          calcdayx(c.date);
          std::printf("never printed\n");
          std::fflush(stdout);
        },
        testing::ExitedWithCode(3), expected)
        << c.date;
  }
  // weekdayno and calcdate validate through calcdayx.
  EXPECT_EXIT(weekdayno(20230229), testing::ExitedWithCode(3), "Abnormal program termination");
  EXPECT_EXIT(calcdate(18991231, 1), testing::ExitedWithCode(3), "Abnormal program termination");
}

TEST(Calendar, EveryRealDateAgreesWithCivilArithmetic) {
  // The civil count starts in 1970, so this offset (-25567) is subtracted to make 1900-01-01
  // serial 0.
  const long long epoch = days_from_civil(1900, 1, 1);
  for (long long y = 1900; y <= 2400; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      static const unsigned kLen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      unsigned len = kLen[m - 1] + (m == 2 && is_leap(y));
      for (unsigned d = 1; d <= len; ++d) {
        // Negative before 1970, where % gives a negative remainder, hence the 7 added below:
        // 1900-01-01 leaves -3, and (-3 + 7 + 4) % 7 + 1 = 2, Monday.
        long long z = days_from_civil(y, m, d);
        int date = static_cast<int>(y * 10000 + m * 100 + d);
        ASSERT_EQ(calcdayx(date), static_cast<double>(z - epoch)) << date;
        // 1970-01-01 was a Thursday, weekday number 5.
        ASSERT_EQ(weekdayno(date), static_cast<int>(((z % 7) + 7 + 4) % 7) + 1) << date;
        ASSERT_EQ(calcdate(date, 1), static_cast<double>(civil_from_days(z + 1))) << date;
      }
    }
  }
}

// Every day number 1..31 of a year, accepted non-dates included, against the
// year-by-year reference; rejected ones must be exactly the common-year 29..31 February.
void compare_year_with_reference(int y) {
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      int date = y * 10000 + m * 100 + d;
      // In a leap year 30 and 31 February are accepted, so they go on to the comparison.
      bool rejected = m == 2 && d > 28 && !is_leap(y);
      ASSERT_EQ(tally::date_check_message(date).has_value(), rejected) << date;
      if (rejected) continue;
      ASSERT_EQ(calcdayx(date), reference::calcdayx(date)) << date;
      ASSERT_EQ(weekdayno(date), reference::weekdayno(date)) << date;
      ASSERT_EQ(calcdate(date, 1), reference::calcdate(date, 1)) << date;
    }
  }
}

TEST(Calendar, MatchesReferenceOnEveryDayNumberOf1900To2400) {
  for (int y = 1900; y <= 2400; ++y) {
    compare_year_with_reference(y);
    // A failed ASSERT returns only from the helper, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

TEST(Calendar, MatchesReferenceOnSampledYearsTo9999) {
  for (int y :
       {2401, 2499, 2500, 2800, 3000, 3999, 4000, 4100, 5555, 6400, 7999, 8000, 9996, 9999}) {
    compare_year_with_reference(y);
    if (HasFatalFailure()) return;
  }
}

// The starting dates are all accepted ones, non-dates among them, but the steps also lead before
// 1900 and past 9999, where the results must still agree.
TEST(Calendar, CalcdateMatchesReferenceForDayCountsAroundADate) {
  for (double date : {19000101.0, 19000301.0, 19001231.0, 19991231.0, 20000229.0, 20230431.0,
                      20240230.0, 20240231.0, 21000228.0, 99991231.0}) {
    for (int n = -400; n <= 400; ++n)
      ASSERT_EQ(calcdate(date, n), reference::calcdate(date, n)) << date << " " << n;
  }
}

}  // namespace
