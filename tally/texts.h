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

inline constexpr char kVersion[] = "rostrix %s\n";

// rostrix --check: a line for each line at fault, "SCHEDULE.txt:LINE: REASON: the line".
// The reasons, and every other text of rostrix's own, are in messages.h.
inline constexpr char kCheckFinding[] = "SCHEDULE.txt:%lld: %s: ";
inline constexpr char kCheckFileFinding[] = "SCHEDULE.txt: %s\n";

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
