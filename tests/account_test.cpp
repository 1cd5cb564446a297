// The run's account of its range: which lines it counts, which it names, and which lie
// outside the range. Driven by the schedule reader over real files, as the run drives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "account.h"
#include "language.h"
#include "schedule_reader.h"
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
  };
  for (const auto& c : kCases)
    EXPECT_EQ(account_of(cp932(head + c.body), 20250401, 20250402), c.account) << c.name;
  // Two lines with a byte that is no character: one line, naming the first.
  EXPECT_EQ(account_of(cp932(head) + "01 W\xffRK\n02 W\xffRK\n", 20250401, 20250402),
            "rostrix: SCHEDULE.txt:6: a byte read as ?; 1 more (rostrix --check)\n");
  // Before the range: a slip there is not the range's.
  EXPECT_EQ(account_of(cp932("YEAR=2025\nMAR\n30  WORK\n31 WORK\nAPR\n01 WORK\n"), 20250401, 20250401), "");
}

}  // namespace
