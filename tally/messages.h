// rostrix's own texts, in the two languages it speaks: English, and Japanese for a user
// whose language is Japanese. The Japanese ones are code-page-932 bytes like every text
// the tool prints, each written as escaped bytes with its readable form beside it.
// The design's own texts (the report, the stop messages) are in texts.h and are the
// same in every language.
#pragma once

namespace tally::text {

// One text in each language.
struct Text {
  const char* en;
  const char* ja;
};

// Why a line is not read as it looks: at length for --check, and briefly for the
// run's account on standard error and --check's folded lines. account: the run counts
// such a line in its account (not a stop, which says itself, nor a note on a line
// read as it looks).
struct Reason {
  Text check;
  Text brief;
  bool account;
};

// rostrix --help.
// 使い方: rostrix 開始日,終了日  SCHEDULE.txt の開始日から終了日まで (YYYYMMDD)
//                                の日を一覧にし、稼働率を報告する
//         rostrix --check       SCHEDULE.txt のうち、集計が読まない行や見た目と
//                                違って読む行を挙げる
//         rostrix --help        この説明
//         rostrix --version     版数
// SCHEDULE.txt は今のフォルダーから読む。詳しくは man rostrix。
inline constexpr Text kHelp{
    "Usage: rostrix START,END   list the coded days of SCHEDULE.txt from START to END\n"
    "                           (dates as YYYYMMDD) and report the working rate\n"
    "       rostrix --check     list the lines of SCHEDULE.txt that the count ignores\n"
    "                           or reads otherwise than they look\n"
    "       rostrix --help      this text\n"
    "       rostrix --version   the version\n"
    "SCHEDULE.txt is read from the current folder. See man rostrix.\n",
    "\x8eg\x82\xa2\x95\xfb: rostrix \x8aJ\x8en\x93\xfa,\x8fI\x97\xb9\x93\xfa  SCHEDULE.txt \x82\xcc\x8aJ\x8en\x93\xfa\x82\xa9\x82\xe7\x8fI\x97\xb9\x93\xfa\x82\xdc\x82\xc5 (YYYYMMDD)\n"
    "                               \x82\xcc\x93\xfa\x82\xf0\x88\xea\x97\x97\x82\xc9\x82\xb5\x81" "A\x89\xd2\x93\xad\x97\xa6\x82\xf0\x95\xf1\x8d\x90\x82\xb7\x82\xe9\n"
    "        rostrix --check       SCHEDULE.txt \x82\xcc\x82\xa4\x82\xbf\x81" "A\x8fW\x8cv\x82\xaa\x93\xc7\x82\xdc\x82\xc8\x82\xa2\x8ds\x82\xe2\x8c\xa9\x82\xbd\x96\xda\x82\xc6\n"
    "                               \x88\xe1\x82\xc1\x82\xc4\x93\xc7\x82\xde\x8ds\x82\xf0\x8b\x93\x82\xb0\x82\xe9\n"
    "        rostrix --help        \x82\xb1\x82\xcc\x90\xe0\x96\xbe\n"
    "        rostrix --version     \x94\xc5\x90\x94\n"
    "SCHEDULE.txt \x82\xcd\x8d\xa1\x82\xcc\x83t\x83H\x83\x8b\x83_\x81[\x82\xa9\x82\xe7\x93\xc7\x82\xde\x81" "B\x8f\xda\x82\xb5\x82\xad\x82\xcd man rostrix\x81" "B\n"};
// a line in range not read as it looks: its number, why.
inline constexpr Text kAccountOne{
    "rostrix: SCHEDULE.txt:%lld: %s (rostrix --check)\n",
    "rostrix: SCHEDULE.txt:%lld: %s (rostrix --check)\n"};
// the first of such lines, why, how many others.
// rostrix: SCHEDULE.txt:%lld: %s ほか%lld行 (rostrix --check)
inline constexpr Text kAccountMore{
    "rostrix: SCHEDULE.txt:%lld: %s; %lld more (rostrix --check)\n",
    "rostrix: SCHEDULE.txt:%lld: %s \x82\xd9\x82\xa9%lld\x8ds (rostrix --check)\n"};
// after a report whose days do not reach START or END: the dates not covered.
// rostrix: SCHEDULE.txt に %s の日がない
inline constexpr Text kNotCovered{
    "rostrix: SCHEDULE.txt has no days %s\n",
    "rostrix: SCHEDULE.txt \x82\xc9 %s \x82\xcc\x93\xfa\x82\xaa\x82\xc8\x82\xa2\n"};
// one stretch of dates not covered.
// %08d～%08d
inline constexpr Text kDates{
    "%08d-%08d",
    "%08d\x81`%08d"};
// between two stretches.
// 、
inline constexpr Text kDatesJoin{
    ", ",
    "\x81" "A"};
// rostrix: 範囲内に集計するコードのある日がない
inline constexpr Text kNothingCounted{
    "rostrix: no day in the range has a code that counts\n",
    "rostrix: \x94\xcd\x88\xcd\x93\xe0\x82\xc9\x8fW\x8cv\x82\xb7\x82\xe9\x83R\x81[\x83h\x82\xcc\x82\xa0\x82\xe9\x93\xfa\x82\xaa\x82\xc8\x82\xa2\n"};
// rostrix: 開始日 %08d が終了日 %08d より後
inline constexpr Text kReversedRange{
    "rostrix: START %08d comes after END %08d\n",
    "rostrix: \x8aJ\x8en\x93\xfa %08d \x82\xaa\x8fI\x97\xb9\x93\xfa %08d \x82\xe6\x82\xe8\x8c\xe3\n"};
// rostrix: SCHEDULE.txt の日は %08d から %08d まで
inline constexpr Text kFileDays{
    "rostrix: SCHEDULE.txt holds days %08d to %08d only\n",
    "rostrix: SCHEDULE.txt \x82\xcc\x93\xfa\x82\xcd %08d \x82\xa9\x82\xe7 %08d \x82\xdc\x82\xc5\n"};
// rostrix: SCHEDULE.txt から日を一つも読めない (rostrix --check)
inline constexpr Text kNoDays{
    "rostrix: no day of SCHEDULE.txt was read (rostrix --check)\n",
    "rostrix: SCHEDULE.txt \x82\xa9\x82\xe7\x93\xfa\x82\xf0\x88\xea\x82\xc2\x82\xe0\x93\xc7\x82\xdf\x82\xc8\x82\xa2 (rostrix --check)\n"};
// rostrix: SCHEDULE.txt に %08d の行がない (rostrix --check で全て見る)
inline constexpr Text kGapHint{
    "rostrix: SCHEDULE.txt has no line for %08d (rostrix --check lists each gap)\n",
    "rostrix: SCHEDULE.txt \x82\xc9 %08d \x82\xcc\x8ds\x82\xaa\x82\xc8\x82\xa2 (rostrix --check \x82\xc5\x91S\x82\xc4\x8c\xa9\x82\xe9)\n"};
// after a gap stop whose missing day cannot be named: the date, the one before it.
// rostrix: SCHEDULE.txt: %08d は %08d の次の日でない (rostrix --check)
inline constexpr Text kGapNotFollowing{
    "rostrix: SCHEDULE.txt: %08d does not follow %08d (rostrix --check)\n",
    "rostrix: SCHEDULE.txt: %08d \x82\xcd %08d \x82\xcc\x8e\x9f\x82\xcc\x93\xfa\x82\xc5\x82\xc8\x82\xa2 (rostrix --check)\n"};
// START or END, or both, that no calendar holds (20254016 for 20250416).
// rostrix: 開始日 %08d は暦にない日付 (YYYYMMDD)
inline constexpr Text kStartNoDate{
    "rostrix: START %08d is no date of the calendar (YYYYMMDD)\n",
    "rostrix: \x8aJ\x8en\x93\xfa %08d \x82\xcd\x97\xef\x82\xc9\x82\xc8\x82\xa2\x93\xfa\x95t (YYYYMMDD)\n"};
// rostrix: 終了日 %08d は暦にない日付 (YYYYMMDD)
inline constexpr Text kEndNoDate{
    "rostrix: END %08d is no date of the calendar (YYYYMMDD)\n",
    "rostrix: \x8fI\x97\xb9\x93\xfa %08d \x82\xcd\x97\xef\x82\xc9\x82\xc8\x82\xa2\x93\xfa\x95t (YYYYMMDD)\n"};
// rostrix: 開始日 %08d と終了日 %08d は暦にない日付 (YYYYMMDD)
inline constexpr Text kBothNoDate{
    "rostrix: START %08d and END %08d are no dates of the calendar (YYYYMMDD)\n",
    "rostrix: \x8aJ\x8en\x93\xfa %08d \x82\xc6\x8fI\x97\xb9\x93\xfa %08d \x82\xcd\x97\xef\x82\xc9\x82\xc8\x82\xa2\x93\xfa\x95t (YYYYMMDD)\n"};
// a year line whose year is not the four digits right after YEAR=: its number, the year read.
// rostrix: SCHEDULE.txt:%lld: 年を %04d と読む (YEAR= のすぐ後に 4 桁)
inline constexpr Text kYearNote{
    "rostrix: SCHEDULE.txt:%lld: year read as %04d (four digits must follow YEAR=)\n",
    "rostrix: SCHEDULE.txt:%lld: \x94N\x82\xf0 %04d \x82\xc6\x93\xc7\x82\xde (YEAR= \x82\xcc\x82\xb7\x82\xae\x8c\xe3\x82\xc9 4 \x8c\x85)\n"};
// after the open error: the system's reason.
// rostrix: SCHEDULE.txt を開けない: %s
inline constexpr Text kOpenReason{
    "rostrix: SCHEDULE.txt: %s\n",
    "rostrix: SCHEDULE.txt \x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2: %s\n"};
// after the year stop: START, the file's year and the number of its line.
// rostrix: 開始日 %08d は年 %d (SCHEDULE.txt:%lld) より前
inline constexpr Text kYearStopHint{
    "rostrix: START %08d lies before the year %d of SCHEDULE.txt:%lld\n",
    "rostrix: \x8aJ\x8en\x93\xfa %08d \x82\xcd\x94N %d (SCHEDULE.txt:%lld) \x82\xe6\x82\xe8\x91O\n"};
// a count the days of the range cannot hold: the code, its count, the elapsed days.
// rostrix: %s を %lld 回数えた (経過日数 %lld) (rostrix --check)
inline constexpr Text kImpossibleCount{
    "rostrix: %s counted %lld times in %lld days (rostrix --check)\n",
    "rostrix: %s \x82\xf0 %lld \x89\xf1\x90\x94\x82\xa6\x82\xbd (\x8co\x89\xdf\x93\xfa\x90\x94 %lld) (rostrix --check)\n"};
// SCHEDULE.txt: どの行も見た目どおりに読む
inline constexpr Text kCheckNothingFound{
    "SCHEDULE.txt: every line is read as it looks\n",
    "SCHEDULE.txt: \x82\xc7\x82\xcc\x8ds\x82\xe0\x8c\xa9\x82\xbd\x96\xda\x82\xc7\x82\xa8\x82\xe8\x82\xc9\x93\xc7\x82\xde\n"};
// SCHEDULE.txt: %s として読む
inline constexpr Text kCheckReadAs{
    "SCHEDULE.txt: read as %s\n",
    "SCHEDULE.txt: %s \x82\xc6\x82\xb5\x82\xc4\x93\xc7\x82\xde\n"};
// SCHEDULE.txt: 行ごとに読む%s: %s
inline constexpr Text kCheckReadLineByLine{
    "SCHEDULE.txt: read line by line%s: %s\n",
    "SCHEDULE.txt: \x8ds\x82\xb2\x82\xc6\x82\xc9\x93\xc7\x82\xde%s: %s\n"};
// %lld 行を %s で
inline constexpr Text kCheckLinesAs{
    "%lld lines as %s",
    "%lld \x8ds\x82\xf0 %s \x82\xc5"};
//  (UTF-8 の BOM の後)
inline constexpr Text kCheckAfterUtf8Mark{
    " after a UTF-8 byte-order mark",
    " (UTF-8 \x82\xcc BOM \x82\xcc\x8c\xe3)"};
// UTF-16 LE (BOM による)
inline constexpr Text kReadUtf16Le{
    "UTF-16 LE, by its byte-order mark",
    "UTF-16 LE (BOM \x82\xc9\x82\xe6\x82\xe9)"};
// UTF-16 BE (BOM による)
inline constexpr Text kReadUtf16Be{
    "UTF-16 BE, by its byte-order mark",
    "UTF-16 BE (BOM \x82\xc9\x82\xe6\x82\xe9)"};
// CP932 (UTF-8 の BOM の後)
inline constexpr Text kReadCp932AfterMark{
    "CP932, after a UTF-8 byte-order mark",
    "CP932 (UTF-8 \x82\xcc BOM \x82\xcc\x8c\xe3)"};
// UTF-8 (BOM 付き)
inline constexpr Text kReadUtf8WithMark{
    "UTF-8 with a byte-order mark",
    "UTF-8 (BOM \x95t\x82\xab)"};
// ASCII (CP932 でも UTF-8 でも同じ)
inline constexpr Text kReadAscii{
    "ASCII, the same in CP932 and UTF-8",
    "ASCII (CP932 \x82\xc5\x82\xe0 UTF-8 \x82\xc5\x82\xe0\x93\xaf\x82\xb6)"};
// SCHEDULE.txt: ほかに %lld 行、%lld 行目と同じ (%s)
inline constexpr Text kCheckMoreLikeIt{
    "SCHEDULE.txt: and %lld more lines like line %lld (%s)\n",
    "SCHEDULE.txt: \x82\xd9\x82\xa9\x82\xc9 %lld \x8ds\x81" "A%lld \x8ds\x96\xda\x82\xc6\x93\xaf\x82\xb6 (%s)\n"};

// What a part of a long line is read as.
inline constexpr Text kKindIgnored{"a line that is not read", "\x93\xc7\x82\xdc\x82\xc8\x82\xa2\x8ds"};  // 読まない行
inline constexpr Text kKindYear{"a year line", "\x94N\x82\xcc\x8ds"};  // 年の行
inline constexpr Text kKindMonth{"a month header", "\x8c\x8e\x82\xcc\x8ds"};  // 月の行
inline constexpr Text kKindDay{"a day line", "\x93\xfa\x82\xcc\x8ds"};  // 日の行
inline constexpr Text kKindContinuation{"a continuation line", "\x91\xb1\x82\xab\x82\xcc\x8ds"};  // 続きの行
inline constexpr Text kKindDayStop{"a day line whose day number stops the run", "\x8fW\x8cv\x82\xf0\x8e~\x82\xdf\x82\xe9\x93\xfa\x82\xcc\x8ds"};  // 集計を止める日の行

// 文字の間にゼロのバイト: BOM のない UTF-16 は読めない。BOM 付きの UTF-16 か UTF-8 で保存を
// BOM のない UTF-16
inline constexpr Reason kCheckUtf16NoMark{{"zero bytes between the letters: UTF-16 without a byte-order mark, which is not read; save it with one, or as UTF-8",
    "\x95\xb6\x8e\x9a\x82\xcc\x8a\xd4\x82\xc9\x83[\x83\x8d\x82\xcc\x83o\x83" "C\x83g: BOM \x82\xcc\x82\xc8\x82\xa2 UTF-16 \x82\xcd\x93\xc7\x82\xdf\x82\xc8\x82\xa2\x81" "BBOM \x95t\x82\xab\x82\xcc UTF-16 \x82\xa9 UTF-8 \x82\xc5\x95\xdb\x91\xb6\x82\xf0"},
    {"UTF-16 without a mark", "BOM \x82\xcc\x82\xc8\x82\xa2 UTF-16"}, true};
// YEAR= の行がない: ファイルのどの行も読まない
// YEAR= の行がない
inline constexpr Reason kCheckNoYear{{"no YEAR= line: nothing in the file is read",
    "YEAR= \x82\xcc\x8ds\x82\xaa\x82\xc8\x82\xa2: \x83t\x83@\x83" "C\x83\x8b\x82\xcc\x82\xc7\x82\xcc\x8ds\x82\xe0\x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"no YEAR= line", "YEAR= \x82\xcc\x8ds\x82\xaa\x82\xc8\x82\xa2"}, false};
// 年の行ではない: 行の頭に大文字の YEAR=、その後に年
// 年の行ではない
inline constexpr Reason kCheckYearNotAtStart{{"not a year line: YEAR= in capitals at the start of the line, then the year",
    "\x94N\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x8ds\x82\xcc\x93\xaa\x82\xc9\x91\xe5\x95\xb6\x8e\x9a\x82\xcc YEAR=\x81" "A\x82\xbb\x82\xcc\x8c\xe3\x82\xc9\x94N"},
    {"not a YEAR= line", "\x94N\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2"}, true};
// 月の行ではない: 大文字の JAN～DEC の後に空白、ハイフンか行末
// 月の行ではない
inline constexpr Reason kCheckMonthHeader{{"not a month header: JAN to DEC in capitals, then a space, a hyphen or the line end",
    "\x8c\x8e\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x91\xe5\x95\xb6\x8e\x9a\x82\xcc JAN\x81`DEC \x82\xcc\x8c\xe3\x82\xc9\x8b\xf3\x94\x92\x81" "A\x83n\x83" "C\x83t\x83\x93\x82\xa9\x8ds\x96\x96"},
    {"not a month header", "\x8c\x8e\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2"}, true};
// 最初の月の行より前の日の行: 読まない
// 月の行より前の日
inline constexpr Reason kCheckBeforeMonth{{"a day line before the first month header: not read",
    "\x8d\xc5\x8f\x89\x82\xcc\x8c\x8e\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x82\xcc\x8ds: \x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"day before any month", "\x8c\x8e\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa"}, true};
// 日の行ではない: 日は 2 桁 (01～31)
// 日が 1 桁
inline constexpr Reason kCheckOneDigitDay{{"not a day line: the day needs two digits (01 to 31)",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x93\xfa\x82\xcd 2 \x8c\x85 (01\x81`31)"},
    {"one-digit day", "\x93\xfa\x82\xaa 1 \x8c\x85"}, true};
// 日の行ではない: 日の後がタブ (書式では半角空白一つ)
// 日の後にタブ
inline constexpr Reason kCheckTabAfterDay{{"not a day line: a tab after the day number, where the layout has one space",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x93\xfa\x82\xcc\x8c\xe3\x82\xaa\x83^\x83u (\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x94\xbc\x8ap\x8b\xf3\x94\x92\x88\xea\x82\xc2)"},
    {"tab after the day", "\x93\xfa\x82\xcc\x8c\xe3\x82\xc9\x83^\x83u"}, true};
// 日の行ではない: 日の後が全角空白 (書式では半角空白一つ)
// 日の後に全角空白
inline constexpr Reason kCheckWideSpaceAfterDay{{"not a day line: a full-width space after the day number, where the layout has one half-width space",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x93\xfa\x82\xcc\x8c\xe3\x82\xaa\x91S\x8ap\x8b\xf3\x94\x92 (\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x94\xbc\x8ap\x8b\xf3\x94\x92\x88\xea\x82\xc2)"},
    {"wide space after day", "\x93\xfa\x82\xcc\x8c\xe3\x82\xc9\x91S\x8ap\x8b\xf3\x94\x92"}, true};
// 日の行ではない: 2 桁の日の後には空白一つ
// 日の後に空白がない
inline constexpr Reason kCheckNoSpaceAfterDay{{"not a day line: one space must follow the two-digit day number",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: 2 \x8c\x85\x82\xcc\x93\xfa\x82\xcc\x8c\xe3\x82\xc9\x82\xcd\x8b\xf3\x94\x92\x88\xea\x82\xc2"},
    {"no space after the day", "\x93\xfa\x82\xcc\x8c\xe3\x82\xc9\x8b\xf3\x94\x92\x82\xaa\x82\xc8\x82\xa2"}, true};
// 日の後に空白が二つ: コードを読まない (書式では空白一つ)
// コードの前に空白二つ
inline constexpr Reason kCheckTwoSpaces{{"two spaces after the day number: the code is not read (one space is the layout)",
    "\x93\xfa\x82\xcc\x8c\xe3\x82\xc9\x8b\xf3\x94\x92\x82\xaa\x93\xf1\x82\xc2: \x83R\x81[\x83h\x82\xf0\x93\xc7\x82\xdc\x82\xc8\x82\xa2 (\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x8b\xf3\x94\x92\x88\xea\x82\xc2)"},
    {"two spaces before code", "\x83R\x81[\x83h\x82\xcc\x91O\x82\xc9\x8b\xf3\x94\x92\x93\xf1\x82\xc2"}, true};
// 続きの行ではない: コードの前はちょうど半角空白三つ
// 字下げが空白三つでない
inline constexpr Reason kCheckIndent{{"not a continuation line: it needs exactly three half-width spaces before the code",
    "\x91\xb1\x82\xab\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x83R\x81[\x83h\x82\xcc\x91O\x82\xcd\x82\xbf\x82\xe5\x82\xa4\x82\xc7\x94\xbc\x8ap\x8b\xf3\x94\x92\x8eO\x82\xc2"},
    {"indent not 3 spaces", "\x8e\x9a\x89\xba\x82\xb0\x82\xaa\x8b\xf3\x94\x92\x8eO\x82\xc2\x82\xc5\x82\xc8\x82\xa2"}, true};
// 書式では空白のところにタブ: 行を読まない
// 字下げにタブ
inline constexpr Reason kCheckTab{{"a tab where the layout has spaces: the line is not read",
    "\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x8b\xf3\x94\x92\x82\xcc\x82\xc6\x82\xb1\x82\xeb\x82\xc9\x83^\x83u: \x8ds\x82\xf0\x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"a tab in the indent", "\x8e\x9a\x89\xba\x82\xb0\x82\xc9\x83^\x83u"}, true};
// 小文字のコード: 集計しない
// 小文字のコード
inline constexpr Reason kCheckLowercase{{"a code in lower case: it is not counted",
    "\x8f\xac\x95\xb6\x8e\x9a\x82\xcc\x83R\x81[\x83h: \x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"code in lower case", "\x8f\xac\x95\xb6\x8e\x9a\x82\xcc\x83R\x81[\x83h"}, true};
// WORK NOWK EXWK 休暇 臨休 出社 のどれでもないコード: 集計しない
// 知らないコード
inline constexpr Reason kCheckUnknownCode{{"a code that is none of WORK NOWK EXWK \x8bx\x89\xc9 \x97\xd5\x8bx \x8fo\x8e\xd0: it is not counted",
    "WORK NOWK EXWK \x8bx\x89\xc9 \x97\xd5\x8bx \x8fo\x8e\xd0 \x82\xcc\x82\xc7\x82\xea\x82\xc5\x82\xe0\x82\xc8\x82\xa2\x83R\x81[\x83h: \x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"unknown code", "\x92m\x82\xe7\x82\xc8\x82\xa2\x83R\x81[\x83h"}, true};
// 全角文字のコード: 集計しない (WORK NOWK EXWK は半角)
// 全角のコード
inline constexpr Reason kCheckWideCode{{"a code in full-width letters: it is not counted (WORK NOWK EXWK are half-width)",
    "\x91S\x8ap\x95\xb6\x8e\x9a\x82\xcc\x83R\x81[\x83h: \x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2 (WORK NOWK EXWK \x82\xcd\x94\xbc\x8ap)"},
    {"full-width code", "\x91S\x8ap\x82\xcc\x83R\x81[\x83h"}, true};
// コードが続いている: コードの 4 バイトの後は空白か行末
// コードの後に文字
inline constexpr Reason kCheckCodeRunsOn{{"the code runs on: a space or the line end must follow its four bytes",
    "\x83R\x81[\x83h\x82\xaa\x91\xb1\x82\xa2\x82\xc4\x82\xa2\x82\xe9: \x83R\x81[\x83h\x82\xcc 4 \x83o\x83" "C\x83g\x82\xcc\x8c\xe3\x82\xcd\x8b\xf3\x94\x92\x82\xa9\x8ds\x96\x96"},
    {"code runs on", "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x95\xb6\x8e\x9a"}, true};
// コードの後にタブ (書式では空白): 集計しない
// コードの後にタブ
inline constexpr Reason kCheckTabAfterCode{{"a tab after the code, where the layout has a space: the code is not counted",
    "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x83^\x83u (\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x8b\xf3\x94\x92): \x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"tab after the code", "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x83^\x83u"}, true};
// コードの後に全角空白 (書式では半角空白): 集計しない
// コードの後に全角空白
inline constexpr Reason kCheckWideSpaceAfterCode{{"a full-width space after the code, where the layout has a half-width one: the code is not counted",
    "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x91S\x8ap\x8b\xf3\x94\x92 (\x8f\x91\x8e\xae\x82\xc5\x82\xcd\x94\xbc\x8ap\x8b\xf3\x94\x92): \x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"wide space after code", "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x91S\x8ap\x8b\xf3\x94\x92"}, true};
// 最後の行に行末がない: そのコードを集計しない
// コードの後に行末がない
inline constexpr Reason kCheckNoLineEnd{{"the last line has no line end: its code is not counted",
    "\x8d\xc5\x8c\xe3\x82\xcc\x8ds\x82\xc9\x8ds\x96\x96\x82\xaa\x82\xc8\x82\xa2: \x82\xbb\x82\xcc\x83R\x81[\x83h\x82\xf0\x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"no line end after code", "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x8ds\x96\x96\x82\xaa\x82\xc8\x82\xa2"}, true};
// 最初の日の行より前の続きの行: 読まない
// 日の行より前の続き
inline constexpr Reason kCheckBeforeDay{{"a continuation line before the first day line: not read",
    "\x8d\xc5\x8f\x89\x82\xcc\x93\xfa\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x91\xb1\x82\xab\x82\xcc\x8ds: \x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"marker before any day", "\x93\xfa\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x91\xb1\x82\xab"}, true};
// 上の日の行より前の日付
// 上より前の日付
inline constexpr Reason kCheckOutOfOrder{{"a date before the day line above it",
    "\x8f\xe3\x82\xcc\x93\xfa\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x95t"},
    {"date before the above", "\x8f\xe3\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x95t"}, false};
// 上の日の行より前の日付: この上に %s がない?
// 月か年の行が抜けている?
inline constexpr Reason kCheckHeaderMissing{{"a date before the day line above it: is %s missing above it?",
    "\x8f\xe3\x82\xcc\x93\xfa\x82\xcc\x8ds\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x95t: \x82\xb1\x82\xcc\x8f\xe3\x82\xc9 %s \x82\xaa\x82\xc8\x82\xa2?"},
    {"month or year line missing?", "\x8c\x8e\x82\xa9\x94N\x82\xcc\x8ds\x82\xaa\x94\xb2\x82\xaf\x82\xc4\x82\xa2\x82\xe9?"}, false};
// コードの後にもう一つのコード (行末が抜けた?): 最初のコードだけ集計する
// コードの後にコード
inline constexpr Reason kCheckJoinedCode{{"another code after the code, as if a line end were lost before it: only the first counts",
    "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x82\xe0\x82\xa4\x88\xea\x82\xc2\x82\xcc\x83R\x81[\x83h (\x8ds\x96\x96\x82\xaa\x94\xb2\x82\xaf\x82\xbd?): \x8d\xc5\x8f\x89\x82\xcc\x83R\x81[\x83h\x82\xbe\x82\xaf\x8fW\x8cv\x82\xb7\x82\xe9"},
    {"a code after the code", "\x83R\x81[\x83h\x82\xcc\x8c\xe3\x82\xc9\x83R\x81[\x83h"}, true};
// 二つ目の %s (%08d): もう一度数える
// 同じ日に同じ印が二つ
inline constexpr Reason kCheckRepeatedMarker{{"a second %s for %08d: it is counted again",
    "\x93\xf1\x82\xc2\x96\xda\x82\xcc %s (%08d): \x82\xe0\x82\xa4\x88\xea\x93x\x90\x94\x82\xa6\x82\xe9"},
    {"marker twice for a day", "\x93\xaf\x82\xb6\x93\xfa\x82\xc9\x93\xaf\x82\xb6\x88\xf3\x82\xaa\x93\xf1\x82\xc2"}, true};
// 範囲の日の間に終了日より後の日付: そのコードは集計しない
// 終了日より後の日付
inline constexpr Reason kRunAfterEnd{{"a date after END among the days of the range: its codes are not counted",
    "\x94\xcd\x88\xcd\x82\xcc\x93\xfa\x82\xcc\x8a\xd4\x82\xc9\x8fI\x97\xb9\x93\xfa\x82\xe6\x82\xe8\x8c\xe3\x82\xcc\x93\xfa\x95t: \x82\xbb\x82\xcc\x83R\x81[\x83h\x82\xcd\x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"date after END", "\x8fI\x97\xb9\x93\xfa\x82\xe6\x82\xe8\x8c\xe3\x82\xcc\x93\xfa\x95t"}, true};
// 範囲の日の間に開始日より前の日付: そのコードは集計しない
// 開始日より前の日付
inline constexpr Reason kRunBeforeStart{{"a date before START among the days of the range: its codes are not counted",
    "\x94\xcd\x88\xcd\x82\xcc\x93\xfa\x82\xcc\x8a\xd4\x82\xc9\x8aJ\x8en\x93\xfa\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x95t: \x82\xbb\x82\xcc\x83R\x81[\x83h\x82\xcd\x8fW\x8cv\x82\xb5\x82\xc8\x82\xa2"},
    {"date before START", "\x8aJ\x8en\x93\xfa\x82\xe6\x82\xe8\x91O\x82\xcc\x93\xfa\x95t"}, true};
// 01～31 の外の日: 集計はここで止まる
// 01～31 の外の日
inline constexpr Reason kCheckDayRange{{"a day number outside 01 to 31: the run stops here",
    "01\x81`31 \x82\xcc\x8aO\x82\xcc\x93\xfa: \x8fW\x8cv\x82\xcd\x82\xb1\x82\xb1\x82\xc5\x8e~\x82\xdc\x82\xe9"},
    {"day outside 01-31", "01\x81`31 \x82\xcc\x8aO\x82\xcc\x93\xfa"}, false};
// 日の行ではない: 全角の数字 (日は半角 2 桁、01～31)
// 全角の日付
inline constexpr Reason kCheckWideDigits{{"not a day line: full-width digits, where the day needs two half-width ones (01 to 31)",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x91S\x8ap\x82\xcc\x90\x94\x8e\x9a (\x93\xfa\x82\xcd\x94\xbc\x8ap 2 \x8c\x85\x81" "A01\x81`31)"},
    {"full-width day digits", "\x91S\x8ap\x82\xcc\x93\xfa\x95t"}, true};
// 月の行ではない: 全角の文字 (JAN～DEC は半角の大文字)
// 全角の月名
inline constexpr Reason kCheckWideMonth{{"not a month header: full-width letters, where JAN to DEC are half-width capitals",
    "\x8c\x8e\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x91S\x8ap\x82\xcc\x95\xb6\x8e\x9a (JAN\x81`DEC \x82\xcd\x94\xbc\x8ap\x82\xcc\x91\xe5\x95\xb6\x8e\x9a)"},
    {"full-width month name", "\x91S\x8ap\x82\xcc\x8c\x8e\x96\xbc"}, true};
// 日の行ではない: 日の前に空白 (日は行の頭)
// 日の前に空白
inline constexpr Reason kCheckBlankBeforeDay{{"not a day line: a blank before the day number, which starts the line",
    "\x93\xfa\x82\xcc\x8ds\x82\xc5\x82\xcd\x82\xc8\x82\xa2: \x93\xfa\x82\xcc\x91O\x82\xc9\x8b\xf3\x94\x92 (\x93\xfa\x82\xcd\x8ds\x82\xcc\x93\xaa)"},
    {"blank before the day", "\x93\xfa\x82\xcc\x91O\x82\xc9\x8b\xf3\x94\x92"}, true};
// 日が 2 桁 (01～31) でない: %d 日と読む
// 日が 2 桁でない
inline constexpr Reason kCheckDayDigits{{"the day is not two digits (01 to 31): it is read as day %d",
    "\x93\xfa\x82\xaa 2 \x8c\x85 (01\x81`31) \x82\xc5\x82\xc8\x82\xa2: %d \x93\xfa\x82\xc6\x93\xc7\x82\xde"},
    {"day not two digits", "\x93\xfa\x82\xaa 2 \x8c\x85\x82\xc5\x82\xc8\x82\xa2"}, true};
// 年は YEAR= のすぐ後に 4 桁: %d と読む
// 年が 4 桁でない
inline constexpr Reason kCheckYearDigits{{"the year needs four digits right after YEAR=: it is read as %d",
    "\x94N\x82\xcd YEAR= \x82\xcc\x82\xb7\x82\xae\x8c\xe3\x82\xc9 4 \x8c\x85: %d \x82\xc6\x93\xc7\x82\xde"},
    {"year not 4 digits", "\x94N\x82\xaa 4 \x8c\x85\x82\xc5\x82\xc8\x82\xa2"}, true};
// CP932 でも UTF-8 でもないバイトが %lld 個: どれも ? と読み、どのコードにも合わない
// ? と読んだバイト
inline constexpr Reason kCheckUnreadable{{"%lld byte(s) neither CP932 nor UTF-8: each is read as ?, which matches no code",
    "CP932 \x82\xc5\x82\xe0 UTF-8 \x82\xc5\x82\xe0\x82\xc8\x82\xa2\x83o\x83" "C\x83g\x82\xaa %lld \x8c\xc2: \x82\xc7\x82\xea\x82\xe0 ? \x82\xc6\x93\xc7\x82\xdd\x81" "A\x82\xc7\x82\xcc\x83R\x81[\x83h\x82\xc9\x82\xe0\x8d\x87\x82\xed\x82\xc8\x82\xa2"},
    {"a byte read as ?", "? \x82\xc6\x93\xc7\x82\xf1\x82\xbe\x83o\x83" "C\x83g"}, true};
// ゼロのバイト: 行の残りを読まない
// ゼロのバイト
inline constexpr Reason kCheckZeroByte{{"a zero byte: the rest of the line is not read",
    "\x83[\x83\x8d\x82\xcc\x83o\x83" "C\x83g: \x8ds\x82\xcc\x8e" "c\x82\xe8\x82\xf0\x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"a zero byte", "\x83[\x83\x8d\x82\xcc\x83o\x83" "C\x83g"}, true};
// LF のない CR: 分けたはずの行を一行として読む
// LF のない CR
inline constexpr Reason kCheckLoneCr{{"a carriage return without a line feed: the lines it separates are read as one",
    "LF \x82\xcc\x82\xc8\x82\xa2 CR: \x95\xaa\x82\xaf\x82\xbd\x82\xcd\x82\xb8\x82\xcc\x8ds\x82\xf0\x88\xea\x8ds\x82\xc6\x82\xb5\x82\xc4\x93\xc7\x82\xde"},
    {"a CR without a LF", "LF \x82\xcc\x82\xc8\x82\xa2 CR"}, true};
// 行が 9,998 バイトを超える: その先は別の行として読む (ここでは%s)
// 9,998 バイトを超える行
inline constexpr Reason kCheckLongLine{{"the line runs past 9,998 bytes: its bytes from there on are read as a line of their own, here %s",
    "\x8ds\x82\xaa 9,998 \x83o\x83" "C\x83g\x82\xf0\x92\xb4\x82\xa6\x82\xe9: \x82\xbb\x82\xcc\x90\xe6\x82\xcd\x95\xca\x82\xcc\x8ds\x82\xc6\x82\xb5\x82\xc4\x93\xc7\x82\xde (\x82\xb1\x82\xb1\x82\xc5\x82\xcd%s)"},
    {"line past 9,998 bytes", "9,998 \x83o\x83" "C\x83g\x82\xf0\x92\xb4\x82\xa6\x82\xe9\x8ds"}, true};
// 行の頭に見えない文字が %lld 個 (BOM、幅のない空白): 無いものとして読む
// 見えない文字
inline constexpr Reason kCheckInvisible{{"%lld invisible character(s) at the start (a byte-order mark, a zero-width space): read as nothing",
    "\x8ds\x82\xcc\x93\xaa\x82\xc9\x8c\xa9\x82\xa6\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xaa %lld \x8c\xc2 (BOM\x81" "A\x95\x9d\x82\xcc\x82\xc8\x82\xa2\x8b\xf3\x94\x92): \x96\xb3\x82\xa2\x82\xe0\x82\xcc\x82\xc6\x82\xb5\x82\xc4\x93\xc7\x82\xde"},
    {"invisible characters", "\x8c\xa9\x82\xa6\x82\xc8\x82\xa2\x95\xb6\x8e\x9a"}, false};
// バイト 1A で文書が終わる: この行の残りと後の %lld 行は読まない
// 1A で文書が終わる
inline constexpr Reason kCheckTextEnd{{"a byte 1A ends the text here: the rest of this line and the %lld line(s) after it are not read",
    "\x83o\x83" "C\x83g 1A \x82\xc5\x95\xb6\x8f\x91\x82\xaa\x8fI\x82\xed\x82\xe9: \x82\xb1\x82\xcc\x8ds\x82\xcc\x8e" "c\x82\xe8\x82\xc6\x8c\xe3\x82\xcc %lld \x8ds\x82\xcd\x93\xc7\x82\xdc\x82\xc8\x82\xa2"},
    {"1A ends the text", "1A \x82\xc5\x95\xb6\x8f\x91\x82\xaa\x8fI\x82\xed\x82\xe9"}, true};
// 日が飛んでいる: この前の日がない (%08d が %08d の次): 両方を含む集計はここで止まる
// 日が飛んでいる
inline constexpr Reason kCheckGap{{"a gap: the day before this one is missing (%08d follows %08d); a run over both stops here",
    "\x93\xfa\x82\xaa\x94\xf2\x82\xf1\x82\xc5\x82\xa2\x82\xe9: \x82\xb1\x82\xcc\x91O\x82\xcc\x93\xfa\x82\xaa\x82\xc8\x82\xa2 (%08d \x82\xaa %08d \x82\xcc\x8e\x9f): \x97\xbc\x95\xfb\x82\xf0\x8a\xdc\x82\xde\x8fW\x8cv\x82\xcd\x82\xb1\x82\xb1\x82\xc5\x8e~\x82\xdc\x82\xe9"},
    {"a gap in the days", "\x93\xfa\x82\xaa\x94\xf2\x82\xf1\x82\xc5\x82\xa2\x82\xe9"}, false};
// %08d に二つ目の就業コード (WORK NOWK EXWK 休暇 は一日に一つ): これを含む集計はここで止まる
// 就業コードが二つ
inline constexpr Reason kCheckTwoStatus{{"a second working-day code for %08d (WORK NOWK EXWK \x8bx\x89\xc9: one a day); a run over it stops here",
    "%08d \x82\xc9\x93\xf1\x82\xc2\x96\xda\x82\xcc\x8f" "A\x8b\xc6\x83R\x81[\x83h (WORK NOWK EXWK \x8bx\x89\xc9 \x82\xcd\x88\xea\x93\xfa\x82\xc9\x88\xea\x82\xc2): \x82\xb1\x82\xea\x82\xf0\x8a\xdc\x82\xde\x8fW\x8cv\x82\xcd\x82\xb1\x82\xb1\x82\xc5\x8e~\x82\xdc\x82\xe9"},
    {"two working-day codes", "\x8f" "A\x8b\xc6\x83R\x81[\x83h\x82\xaa\x93\xf1\x82\xc2"}, false};
// 暦にない日付 (%08d): これを含む集計はここで終わる
// 暦にない日付
inline constexpr Reason kCheckNotADate{{"not a date of the calendar (%08d): a run whose range holds it ends here",
    "\x97\xef\x82\xc9\x82\xc8\x82\xa2\x93\xfa\x95t (%08d): \x82\xb1\x82\xea\x82\xf0\x8a\xdc\x82\xde\x8fW\x8cv\x82\xcd\x82\xb1\x82\xb1\x82\xc5\x8fI\x82\xed\x82\xe9"},
    {"not a calendar date", "\x97\xef\x82\xc9\x82\xc8\x82\xa2\x93\xfa\x95t"}, false};

// Every text and every reason, for the tests that hold them all to their forms.
inline constexpr const Text* kAllTexts[] = {
    &kHelp,
    &kAccountOne,
    &kAccountMore,
    &kNotCovered,
    &kDates,
    &kDatesJoin,
    &kNothingCounted,
    &kReversedRange,
    &kFileDays,
    &kNoDays,
    &kGapHint,
    &kGapNotFollowing,
    &kStartNoDate,
    &kEndNoDate,
    &kBothNoDate,
    &kYearNote,
    &kOpenReason,
    &kYearStopHint,
    &kImpossibleCount,
    &kCheckNothingFound,
    &kCheckReadAs,
    &kCheckReadLineByLine,
    &kCheckLinesAs,
    &kCheckAfterUtf8Mark,
    &kReadUtf16Le,
    &kReadUtf16Be,
    &kReadCp932AfterMark,
    &kReadUtf8WithMark,
    &kReadAscii,
    &kCheckMoreLikeIt,
    &kKindIgnored,
    &kKindYear,
    &kKindMonth,
    &kKindDay,
    &kKindContinuation,
    &kKindDayStop,
};
inline constexpr const Reason* kAllReasons[] = {
    &kCheckUtf16NoMark,
    &kCheckNoYear,
    &kCheckYearNotAtStart,
    &kCheckMonthHeader,
    &kCheckBeforeMonth,
    &kCheckOneDigitDay,
    &kCheckTabAfterDay,
    &kCheckWideSpaceAfterDay,
    &kCheckNoSpaceAfterDay,
    &kCheckTwoSpaces,
    &kCheckIndent,
    &kCheckTab,
    &kCheckLowercase,
    &kCheckUnknownCode,
    &kCheckWideCode,
    &kCheckCodeRunsOn,
    &kCheckTabAfterCode,
    &kCheckWideSpaceAfterCode,
    &kCheckNoLineEnd,
    &kCheckBeforeDay,
    &kCheckOutOfOrder,
    &kCheckHeaderMissing,
    &kCheckJoinedCode,
    &kCheckRepeatedMarker,
    &kRunAfterEnd,
    &kRunBeforeStart,
    &kCheckDayRange,
    &kCheckWideDigits,
    &kCheckWideMonth,
    &kCheckBlankBeforeDay,
    &kCheckDayDigits,
    &kCheckYearDigits,
    &kCheckUnreadable,
    &kCheckZeroByte,
    &kCheckLoneCr,
    &kCheckLongLine,
    &kCheckInvisible,
    &kCheckTextEnd,
    &kCheckGap,
    &kCheckTwoStatus,
    &kCheckNotADate,
};

}  // namespace tally::text
