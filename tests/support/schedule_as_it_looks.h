// SCHEDULE.txt as a person sees it in an editor, and what rostrix should then print.
//
// Written apart from rostrix's code, as the judge of its tests: the file's lines are
// decoded the way an editor shows them, the documented layout (year line, month
// headers, day lines, continuation lines, remarks) is applied to what is on the page,
// and the tally follows the documented rules with a calendar of its own. Where the page
// does not say one thing (a tab or a full-width blank in the fields, a line end that
// seems lost, a stray digit, a date out of place among the range's days, a marker
// given twice for a day, a byte that is no character, a lone carriage return, a 0x1A
// byte, a year not four digits after YEAR=, dates that are no dates), the reader reads
// it both ways, on the lines that stand among the range's (from the last day line
// before its first day to the first day line after its last); when the two readings
// end differently it says "ambiguous", and rostrix must then say something.
//
// Each line is decoded as an editor shows it: UTF-16 after its byte-order mark; UTF-8
// when the file is (or has UTF-8's mark); otherwise line by line, UTF-8 or code page 932
// as the line is well formed in, and where both or neither, the reading that holds one
// of the six codes, else both readings. The layout is then applied, as documented, to
// the code-page-932 form of what is on the page.
#pragma once

#include <string>

namespace as_it_looks {

struct Expectation {
  std::string out;         // standard output, code-page-932 bytes
  int status = 0;          // 0 report, 1 orderly stop, 3 a date the calendar rejects
  std::string end;         // how the run ends, in words (UTF-8)
  bool ambiguous = false;  // the page can be read two ways that end differently
  std::string why;         // when ambiguous: the line, and the two readings (UTF-8)
  std::string reason;      // when ambiguous: what kind of blind spot, in a few words
  std::string line;        // when ambiguous: the line that reads two ways, as shown
};

// schedule: the bytes of SCHEDULE.txt; start, end: the two numbers of START,END.
Expectation expect(const std::string& schedule, int start, int end);

// The schedule as the reader decodes it, one numbered line each, what cannot be seen
// spelt out (<TAB>, <CR>, <NUL>, <全角空白>, <?> for a byte that is no character,
// <no line end>): for failure texts.
std::string shown(const std::string& schedule);

// Code page 932 <-> UTF-8 for the tests' texts. A character code page 932 lacks
// becomes '?'; a byte that is no character becomes U+FFFD.
std::string to_cp932(const std::string& utf8);
std::string from_cp932(const std::string& cp932);

// A real day of the Gregorian calendar, written YYYYMMDD (year 1 to 9999).
bool is_calendar_date(int yyyymmdd);
// The day after a real day, YYYYMMDD; the day n days after it (n may be negative).
int day_after(int yyyymmdd);
int days_after(int yyyymmdd, int n);

}  // namespace as_it_looks
