// The run's account of its range: which lines it counts, which it names, and which lie
// outside the range. Driven by the schedule reader over real files, as the run drives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "account.h"
#include "language.h"
#include "schedule_reader.h"
#include "tally.h"
#include "support/cp932.h"

namespace {

using testing_support::cp932;

std::string account_of(const std::string& bytes, std::int32_t start, std::int32_t end) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  tally::ScheduleReader reader(f);
  tally::Account account(start, end);
  for (;;) {
    const tally::ScheduleEvent e = reader.next();
    if (e.kind == tally::ScheduleEvent::kEnd || e.kind == tally::ScheduleEvent::kReadError) break;
    account.take(e.facts->file_line, reader.slips(), e);
  }
  if (const auto text_end = reader.lines().text_end(); text_end && text_end->hides_text)
    account.text_ended(text_end->line);
  std::fclose(f);
  return account.close();
}

TEST(Account, CountsTheLinesOfTheRangeAndNamesTheFirst) {
  tally::set_language(tally::Language::kEnglish);
  const std::string head = "YEAR=2025\nMAR\n30 WORK\n31 WORK\nAPR\n";
  const struct {
    const char* name;
    std::string body;
    std::string account;
  } kCases[] = {
      {"every line read as it looks", "01 WORK\n02 WORK\n", ""},
      {"two lines slipped: counted, the first named", "01 WORKS\n02 休暇\t\n",
       "rostrix: SCHEDULE.txt:6: code runs on; 1 more (rostrix --check)\n"},
      {"a slip before START's day, after the last day before it", "０１ WORK\n02 WORK\n",
       "rostrix: SCHEDULE.txt:6: full-width day digits (rostrix --check)\n"},
      {"a slip on a day after END", "01 WORK\n02 WORK\n03  WORK\n", ""},
      {"a slip between the last day and the end of the file", "01 WORK\n02 WORK\n　　出社\n",
       "rostrix: SCHEDULE.txt:8: indent not 3 spaces (rostrix --check)\n"},
      {"the last line without its line end", "01 WORK\n02 WORK", 
       "rostrix: SCHEDULE.txt:7: no line end after code (rostrix --check)\n"},
      {"a 1A byte before lines that follow", "01 WORK\n\x1a" "02 WORK\n",
       "rostrix: SCHEDULE.txt:7: 1A ends the text (rostrix --check)\n"},
      {"a day number that stops the run is its own message", "01 WORK\n00 WORK\n", ""},
      // The range is where its days stand in the file: a day dated out of place among
      // them is told, and does not end the account.
      {"a day after END among the range's days", "01 WORK\n25 NOWK plan\n02 休暇\t通院\n",
       "rostrix: SCHEDULE.txt:7: date after END; 1 more (rostrix --check)\n"},
      {"a day before START among them", "01 WORK\nMAR\n31 出社\nAPR\n02 WORK\n",
       "rostrix: SCHEDULE.txt:8: date before START (rostrix --check)\n"},
      {"a day before the one above it", "01 WORK\n02 WORK\n01 WORK\n",
       "rostrix: SCHEDULE.txt:8: date before the above (rostrix --check)\n"},
      {"a slip noted stays, whatever day comes after it", "01 WORK\n  出社\n31 出社\n02 WORK\n",
       "rostrix: SCHEDULE.txt:7: indent not 3 spaces; 1 more (rostrix --check)\n"},
      {"a day out of the range after the last day of it", "01 WORK\n02 WORK\n25 NOWK plan\n", ""},
      // What the layout hides: a code after the code, a marker twice for a day.
      {"a line end lost before a marker", "01 WORK   出社\n02 WORK\n",
       "rostrix: SCHEDULE.txt:6: a code after the code (rostrix --check)\n"},
      {"a marker twice for a day", "01 WORK\n   出社\n   臨休\n01 出社\n02 WORK\n",
       "rostrix: SCHEDULE.txt:9: marker twice for a day (rostrix --check)\n"},
      {"a marker again after a day out of the range", "01 WORK\n   出社\n25 NOWK\n   臨休\n01 出社\n",
       "rostrix: SCHEDULE.txt:8: date after END; 2 more (rostrix --check)\n"},
      // Which line and reason are named: the first line, and on a line the date first,
      // then a repeated marker, then what the reader found.
      {"the first line, from the margin before START's day", "０１ WORK\n01 WORKS\n",
       "rostrix: SCHEDULE.txt:6: full-width day digits; 1 more (rostrix --check)\n"},
      {"a line's date before its layout", "01 WORK\n25 NOWKS\n02 WORK\n",
       "rostrix: SCHEDULE.txt:7: date after END (rostrix --check)\n"},
      {"a repeated marker before its remark", "01 WORK\n   出社\n   出社 visit\t \n02 WORK\n",
       "rostrix: SCHEDULE.txt:8: marker twice for a day (rostrix --check)\n"},
      // One line counts once, however many reads it takes.
      {"a line of 30,000 bytes", "01 WORK\n#" + std::string(30000, 'x') + "\n02 WORK\n",
       "rostrix: SCHEDULE.txt:7: line past 9,998 bytes (rostrix --check)\n"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(account_of(cp932(head + c.body), 20250401, 20250402), c.account) << c.name;
  // Two lines with a byte that is no character: one line, naming the first.
  EXPECT_EQ(account_of(cp932(head) + "01 W\xffRK\n02 W\xffRK\n", 20250401, 20250402),
            "rostrix: SCHEDULE.txt:6: a byte read as ?; 1 more (rostrix --check)\n");
  // Before the range: a slip there is not the range's.
  EXPECT_EQ(account_of(cp932("YEAR=2025\nMAR\n30  WORK\n31 WORK\nAPR\n01 WORK\n"), 20250401, 20250401), "");
  // A byte read as '?' and a repeated marker on one line: the marker named.
  EXPECT_EQ(account_of(cp932(head + "01 WORK\n   出社\n   出社 ") + "\xff\n02 WORK\n", 20250401, 20250402),
            "rostrix: SCHEDULE.txt:8: marker twice for a day (rostrix --check)\n");
  // A month header missing among the range's days, and right after its last day.
  const std::string march = "YEAR=2025\nMAR\n30 WORK\n31 WORK\n01 WORK\n02 WORK\n";
  EXPECT_EQ(account_of(cp932(march), 20250301, 20250331),
            "rostrix: SCHEDULE.txt:5: month or year line missing? (rostrix --check)\n");
  EXPECT_EQ(account_of(cp932(march), 20250330, 20250402),
            "rostrix: SCHEDULE.txt:5: month or year line missing? (rostrix --check)\n");
  // UTF-16 without its mark: the cause named, not the bytes it leaves unread.
  std::string utf16;
  for (const char c : std::string("# \x88\x4e\nYEAR=2025\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  EXPECT_EQ(account_of(utf16, 20250401, 20250402).rfind("rostrix: SCHEDULE.txt:1: UTF-16 without a mark", 0), 0u);
}

// The year line that is not what it looks governs every date after it: named apart
// from the account, where it comes before the range's last day.
TEST(Account, NamesAYearLineThatIsNotWhatItLooks) {
  tally::set_language(tally::Language::kEnglish);
  EXPECT_EQ(account_of("YEAR= 2025\nAPR\n01 WORK\n", 20250401, 20250402),
            "rostrix: SCHEDULE.txt:1: year read as 0202 (four digits must follow YEAR=)\n");
  EXPECT_EQ(account_of("YEAR=2025\nAPR\n01 WORK\n02 WORK\n03 WORK\nYEAR=26\n", 20250401, 20250402), "");
}

// A count the days cannot hold is told, should no line of the account explain it.
TEST(Account, TellsACountTheDaysCannotHold) {
  tally::set_language(tally::Language::kEnglish);
  tally::Account account(20250401, 20250402);
  tally::Counts counts;
  counts.elapsed = 2;
  counts.office = 2;
  counts.closure = 3;
  EXPECT_EQ(account.close(&counts), cp932("rostrix: 臨休 counted 3 times in 2 days (rostrix --check)\n"));
  counts.office = 3;
  EXPECT_EQ(account.close(&counts), cp932("rostrix: 出社 counted 3 times in 2 days (rostrix --check)\n"));
  counts.office = counts.closure = 2;
  EXPECT_EQ(account.close(&counts), "");
}

}  // namespace
