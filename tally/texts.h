// Every text of rostrix, as the code-page-932 bytes that the tool prints and
// compares. Each Japanese one is written as escaped bytes with its readable form
// beside it.
#pragma once

namespace tally::text {

inline constexpr char kScheduleFile[] = "SCHEDULE.txt";

// Type codes of a schedule line, four bytes each.
inline constexpr char kWork[] = "WORK";
inline constexpr char kNotWorked[] = "NOWK";
inline constexpr char kHolidayWork[] = "EXWK";
inline constexpr char kLeave[] = "\x8b\x78\x89\xc9";    // 休暇
inline constexpr char kClosure[] = "\x97\xd5\x8b\x78";  // 臨休
inline constexpr char kOffice[] = "\x8f\x6f\x8e\xd0";   // 出社

// Stop texts for the console.
inline constexpr char kUsage[] = "Ex. rostrix start(YYYYMMDD),end(YYYYMMDD)\n";
inline constexpr char kOpenError[] = "SCHEDULE.txt open error";
inline constexpr char kDayTooLow[] = "date error LINE %lld %s\n";  // line number, the line
inline constexpr char kDayTooHigh[] = "date errorLINE %lld %s\n";  // line number, the line
inline constexpr char kYearError[] =  // schedule.txt error 集計開始日=%d ﾌｧｲﾙ年度=%d
    "schedule.txt error \x8f\x57\x8c\x76\x8a\x4a\x8e\x6e\x93\xfa=%d "
    "\xcc\xa7\xb2\xd9\x94\x4e\x93\x78=%d";
inline constexpr char kGap[] =
    "\x93\xfa\x95\x74\x95\x73\x98\x41\x91\xb1 %d %d";  // 日付不連続 %d %d
inline constexpr char kDoubleStatus[] =                // ERROR %d 複数の就業ﾃﾞｰﾀ\n
    "ERROR %d \x95\xa1\x90\x94\x82\xcc\x8f\x41\x8b\xc6\xc3\xde\xb0\xc0\n";
inline constexpr char kNoDayInRange[] =  // rostrix error 集計範囲はschedule.txtに含まれない\n
    "rostrix error \x8f\x57\x8c\x76\x94\xcd\x88\xcd\x82\xcdschedule.txt"
    "\x82\xc9\x8a\xdc\x82\xdc\x82\xea\x82\xc8\x82\xa2\n";

// rostrix --help, --version, and the pointer to --check after a run that counted
// nothing: on standard output and standard error, in English like the stop texts.
inline constexpr char kHelp[] =
    "Usage: rostrix START,END   list the coded days of SCHEDULE.txt from START to END\n"
    "                           (dates as YYYYMMDD) and report the working rate\n"
    "       rostrix --check     list the lines of SCHEDULE.txt that the count ignores\n"
    "                           or reads otherwise than they look\n"
    "       rostrix --help      this text\n"
    "       rostrix --version   the version\n"
    "SCHEDULE.txt is read from the current folder. See man rostrix.\n";
inline constexpr char kVersion[] = "rostrix %s\n";
inline constexpr char kSeeCheck[] =
    "rostrix: nothing was counted; rostrix --check lists the lines of SCHEDULE.txt "
    "that did not count\n";

// After a report whose days do not reach START or END: the first and last day
// counted, the dates not covered, START and END.
inline constexpr char kNotCovered[] =
    "rostrix: the report covers %d to %d only: %s of the range %d,%d are not in it; "
    "rostrix --check lists the lines of SCHEDULE.txt that did not count\n";
// At the first line with a byte that is neither CP932 nor UTF-8: its number.
inline constexpr char kUnreadableNote[] =
    "rostrix: SCHEDULE.txt:%lld: a byte that is neither CP932 nor UTF-8, read as ?; "
    "rostrix --check lists every such line\n";

// rostrix --check: a line for each line at fault, "SCHEDULE.txt:LINE: REASON: the line".
inline constexpr char kCheckFinding[] = "SCHEDULE.txt:%lld: %s: ";
inline constexpr char kCheckFileFinding[] = "SCHEDULE.txt: %s\n";
inline constexpr char kCheckNothingFound[] = "SCHEDULE.txt: every line is read as it looks\n";
inline constexpr char kCheckReadAs[] = "SCHEDULE.txt: read as %s\n";
inline constexpr char kCheckReadLineByLine[] =
    "SCHEDULE.txt: read line by line%s: %lld lines as UTF-8, %lld as CP932\n";
inline constexpr char kCheckAfterUtf8Mark[] = " after a UTF-8 byte-order mark";
inline constexpr char kCheckUtf16NoMark[] =
    "zero bytes between the letters: UTF-16 without a byte-order mark, which is not "
    "read; save it as UTF-16 with one, UTF-8 or CP932";
inline constexpr char kCheckNoYear[] = "no YEAR= line: nothing in the file is read";
inline constexpr char kCheckYearNotAtStart[] =
    "not a year line: YEAR= in capitals at the start of the line, then the year";
inline constexpr char kCheckMonthHeader[] =
    "not a month header: JAN to DEC in capitals, then a space, a hyphen or the line end";
inline constexpr char kCheckBeforeMonth[] = "a day line before the first month header: not read";
inline constexpr char kCheckOneDigitDay[] = "not a day line: the day needs two digits (01 to 31)";
inline constexpr char kCheckTabAfterDay[] =
    "not a day line: a tab after the day number, where the layout has one space";
inline constexpr char kCheckWideSpaceAfterDay[] =
    "not a day line: a full-width space after the day number, where the layout has one "
    "half-width space";
inline constexpr char kCheckNoSpaceAfterDay[] =
    "not a day line: one space must follow the two-digit day number";
inline constexpr char kCheckTwoSpaces[] =
    "two spaces after the day number: the code is not read (one space is the layout)";
inline constexpr char kCheckIndent[] =
    "not a continuation line: it needs exactly three half-width spaces before the code";
inline constexpr char kCheckTab[] = "a tab where the layout has spaces: the line is not read";
inline constexpr char kCheckLowercase[] = "a code in lower case: it is not counted";
inline constexpr char kCheckUnknownCode[] =
    "a code that is none of WORK NOWK EXWK \x8b\x78\x89\xc9 \x97\xd5\x8b\x78 "
    "\x8f\x6f\x8e\xd0: it is not counted";  // 休暇 臨休 出社
inline constexpr char kCheckCodeRunsOn[] =
    "the code runs on: a space or the line end must follow its four bytes";
inline constexpr char kCheckNoLineEnd[] =
    "the last line has no line end: its code is not counted";
inline constexpr char kCheckBeforeDay[] = "a continuation line before the first day line: not read";
inline constexpr char kCheckTwice[] = "the same date as a day line before it";
inline constexpr char kCheckOutOfOrder[] = "a date before the day line above it";
inline constexpr char kCheckDayRange[] = "a day number outside 01 to 31: the run stops here";
inline constexpr char kCheckWideDigits[] =
    "not a day line: full-width digits, where the day needs two half-width ones (01 to 31)";
inline constexpr char kCheckWideMonth[] =
    "not a month header: full-width letters, where JAN to DEC are half-width capitals";
inline constexpr char kCheckBlankBeforeDay[] =
    "not a day line: a blank before the day number, which starts the line";
inline constexpr char kCheckYearDigits[] =
    "the year needs four digits right after YEAR=: it is read as %d";
inline constexpr char kCheckUnreadable[] =
    "%llu byte(s) neither CP932 nor UTF-8: each is read as ?, which matches no code";
inline constexpr char kCheckZeroByte[] = "a zero byte: the rest of the line is not read";
inline constexpr char kCheckLoneCr[] =
    "a carriage return without a line feed: the lines it separates are read as one";
inline constexpr char kCheckLongLine[] =
    "the line runs past 9,998 bytes: its bytes from there on are read as a line of "
    "their own, here %s";
inline constexpr char kCheckTextEnd[] =
    "a byte 1A ends the text here: the rest of this line and the %lld line(s) after it "
    "are not read";
inline constexpr char kCheckGap[] =
    "a gap: the day before this one is missing (%d follows %d); a run whose range holds "
    "both stops here";
inline constexpr char kCheckTwoStatus[] =
    "a second working-day code for %d (one of WORK NOWK EXWK \x8b\x78\x89\xc9 per day): a "
    "run whose range holds it stops here";  // 休暇
inline constexpr char kCheckNotADate[] =
    "not a date of the calendar (%d): a run whose range holds it ends here";

// What the console's stand-in prints on standard output when there is no console.
inline constexpr char kNoConsole[] = "DISPLAY: console open error\n";

// The calendar's messages, on standard output before its abnormal end.
inline constexpr char kBadYear[] = "calcdayx ---> yy error %lf\n";
inline constexpr char kBadMonth[] = "calcdayx ---> mm error %lf\n";
inline constexpr char kBadDay[] = "calcdayx ---> dd error %lf\n";
inline constexpr char kBadFebruary[] = "calcdayx error leap year february dd=%lf\n";

// On standard error when the result could not be written: the system's reason.
inline constexpr char kStdoutFailed[] = "rostrix: standard output: %s\n";

// The four report formats. Counts are 64-bit: no schedule can make them overflow.
inline constexpr char kReportCounts[] =
    // 勤務日数=%lld 不稼働日数=%lld 有給休暇=%lld 休日勤務=%lld 合計=%lld\n
    "\x8b\xce\x96\xb1\x93\xfa\x90\x94=%lld \x95\x73\x89\xd2\x93\xad\x93\xfa\x90\x94=%lld "
    "\x97\x4c\x8b\x8b\x8b\x78\x89\xc9=%lld \x8b\x78\x93\xfa\x8b\xce\x96\xb1=%lld "
    "\x8d\x87\x8c\x76=%lld\n";
inline constexpr char kReportFormula[] =
    "\x89\xd2\x93\xad\x97\xa6=(%lld+%lld)/%lld=";  // 稼働率=(%lld+%lld)/%lld=
inline constexpr char kReportRate[] =
    // %6.2lf%% 基準稼働率(3/5)=%6.2lf%% 残余不稼働日数=%6.2lf\n
    "%6.2lf%% \x8a\xee\x8f\x80\x89\xd2\x93\xad\x97\xa6(3/5)=%6.2lf%% "
    "\x8e\x63\x97\x5d\x95\x73\x89\xd2\x93\xad\x93\xfa\x90\x94=%6.2lf\n";
inline constexpr char kReportDays[] =
    // 経過日数=%lld 出社(交通費支給)日数=%lld 臨時休業=%lld\n
    "\x8c\x6f\x89\xdf\x93\xfa\x90\x94=%lld "
    "\x8f\x6f\x8e\xd0(\x8c\xf0\x92\xca\x94\xef\x8e\x78\x8b\x8b)"
    "\x93\xfa\x90\x94=%lld \x97\xd5\x8e\x9e\x8b\x78\x8b\xc6=%lld\n";

}  // namespace tally::text
