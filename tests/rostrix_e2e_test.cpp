// rostrix as a user runs it: a SCHEDULE.txt in the current folder, standard output as
// a pipe, console messages on a pseudo-terminal that is the controlling terminal.
#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/cp932.h"
#include "support/subprocess.h"
#include "text/cp932.h"
#include "text/unicode.h"

namespace {

using testing_support::cp932;
using testing_support::Launch;
using testing_support::Outcome;
using testing_support::TempDir;

struct Run {
  TempDir dir;
  Outcome outcome;
};

// Writes the schedule (readable text, stored as CP932; nullptr for no file) and runs
// rostrix with the given arguments, in the C locale unless env says otherwise.
Outcome rostrix(const char* schedule_utf8, std::vector<std::string> args,
                bool with_terminal = true, std::vector<std::string> env = {}) {
  TempDir dir;
  if (schedule_utf8) testing_support::write_file(dir / "SCHEDULE.txt", cp932(schedule_utf8));
  args.insert(args.begin(), ROSTRIX);
  Launch launch(args);
  launch.cwd = dir.path();
  launch.with_terminal = with_terminal;
  launch.env = {"LC_ALL=C"};
  launch.env.insert(launch.env.end(), env.begin(), env.end());
  return testing_support::run(launch);
}

constexpr char kApril[] =
    "YEAR=2023\n"
    "APR\n"
    "01 WORK\n"
    "   出社\n"
    "02 NOWK\n"
    "03 WORK\n";

constexpr char kUsage[] = "Ex. rostrix start(YYYYMMDD),end(YYYYMMDD)\n";

TEST(Rostrix, StopsWithTheirConsoleTexts) {
  const struct {
    const char* name;
    const char* schedule;
    std::vector<std::string> args;
    const char* terminal;  // readable; the console shows it in UTF-8
    const char* out;       // the listing printed before the stop
    const char* err = "";  // what the run adds on standard error
  } kCases[] = {
      {"no argument, no file opened", nullptr, {}, kUsage, ""},
      {"no comma", kApril, {"20230401"}, kUsage, ""},
      {"blank before the comma", kApril, {"20230401", ",20230430"}, kUsage, ""},
      {"END as a second argument", kApril, {"20230401,", "20230430"}, kUsage, ""},
      {"not a number", kApril, {"april"}, kUsage, ""},
      {"beyond 32 bits", kApril, {"20230401,99999999999"}, kUsage, ""},
      {"no schedule file", nullptr, {"20230401,20230430"}, "SCHEDULE.txt open error", "",
       "rostrix: SCHEDULE.txt: No such file or directory\n"},
      {"start before the file year",
       kApril,
       {"20221201,20230430"},
       "schedule.txt error 集計開始日=20221201 ﾌｧｲﾙ年度=2023",
       "",
       "rostrix: START 20221201 lies before the year 2023 of SCHEDULE.txt:1\n"},
      {"gap",
       "YEAR=2023\nAPR\n01 WORK\n03 WORK\n",
       {"20230401,20230430"},
       "日付不連続 20230401 20230403",
       "20230401 SAT WORK\n",
       "rostrix: SCHEDULE.txt has no line for 20230402 (rostrix --check lists each gap)\n"},
      {"gap after leaving and re-entering the range",
       "YEAR=2023\nAPR\n30 WORK\nMAY\n01 WORK\nAPR\n15 WORK\n",
       {"20230401,20230430"},
       "日付不連続 20230430 20230415",
       "20230430 SUN WORK\n",
       // The day after END lies among the range's days, and the day that follows it
       // lies before the day above it: both told.
       "rostrix: SCHEDULE.txt:5: date after END; 1 more (rostrix --check)\n"},
      {"two status codes",
       "YEAR=2023\nAPR\n01 WORK\n   臨休\n   出社\n   NOWK\n",
       {"20230401,20230430"},
       "ERROR 20230401 複数の就業ﾃﾞｰﾀ\n",
       "20230401 SAT WORK\n20230401 SAT 臨休\n20230401 SAT 出社\n"},
      {"the same status twice",
       "YEAR=2023\nAPR\n01 WORK\n01 WORK\n",
       {"20230401,20230430"},
       "ERROR 20230401 複数の就業ﾃﾞｰﾀ\n",
       "20230401 SAT WORK\n"},
      {"start after end",
       kApril,
       {"20230430,20230401"},
       "rostrix error 集計範囲はschedule.txtに含まれない\n",
       "",
       "rostrix: START 20230430 comes after END 20230401\n"},
      {"no year line",
       "APR\n01 WORK\n",
       {"20230401,20230430"},
       "rostrix error 集計範囲はschedule.txtに含まれない\n",
       "",
       "rostrix: no day of SCHEDULE.txt was read (rostrix --check)\n"},
      {"days of another year only",
       kApril,
       {"20240401,20240430"},
       "rostrix error 集計範囲はschedule.txtに含まれない\n",
       "",
       "rostrix: SCHEDULE.txt holds days 20230401 to 20230403 only\n"},
      {"day number 00",
       "note\nYEAR=2023\nAPR\n01 WORK\n00 EXWK\n",
       {"20230401,20230430"},
       "date error LINE 5 00 EXWK\n\n",
       "20230401 SAT WORK\n"},
      {"day number 32, last line without line feed",
       "YEAR=2023\nAPR\n32 WORK",
       {"20230401,20230430"},
       "date errorLINE 3 32 WORK\n",
       ""},
      {"31 April listed, then the gap",
       "YEAR=2023\nAPR\n31 WORK\nMAY\n01 WORK\n",
       {"20230401,20230531"},
       "日付不連続 20230431 20230501",
       "20230431 MON WORK\n",
       "rostrix: SCHEDULE.txt: 20230501 does not follow 20230431 (rostrix --check)\n"},
  };
  for (const auto& c : kCases) {
    Outcome o = rostrix(c.schedule, c.args);
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_EQ(o.terminal, c.terminal) << c.name;
    EXPECT_EQ(o.out, cp932(c.out)) << c.name;
    // After a gap, the no-range stop, the open and the year stop, a pointer to what may
    // have caused it; a gap stop, the open and the year stop, whose texts end without a
    // line feed, are always followed by one.
    EXPECT_EQ(o.err, c.err) << c.name;
  }
}

TEST(Rostrix, AScheduleThatCannotBeReadIsOneThatCannotBeOpened) {
  // A folder named SCHEDULE.txt opens on Unix and fails at the first read; that is
  // no end of the file, and no empty schedule.
  TempDir dir;
  std::filesystem::create_directory(dir / "SCHEDULE.txt");
  Launch launch({ROSTRIX, "20230401,20230430"});
  launch.cwd = dir.path();
  Outcome o = testing_support::run(launch);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.terminal, "SCHEDULE.txt open error");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "rostrix: SCHEDULE.txt: Is a directory\n");
}

TEST(Rostrix, AScheduleLineShownOnTheTerminalCannotActOnIt) {
  Outcome o = rostrix("YEAR=2023\nAPR\n00 \x1b]0;owned\x07\x1b[2J\n", {"20230401,20230430"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.terminal, "date error LINE 3 00 ^[]0;owned^G^[[2J\n\n");
}

TEST(Rostrix, AResultThatCannotBeWrittenIsAFailure) {
  // Into a full disk, or with standard output closed (the report would go nowhere).
  for (bool closed : {false, true}) {
    TempDir dir;
    testing_support::write_file(dir / "SCHEDULE.txt", cp932(kApril));
    Launch launch({ROSTRIX, "20230401,20230403"});
    launch.cwd = dir.path();
    if (closed) {
      launch.close_stdout = true;
    } else {
      launch.stdout_file = "/dev/full";
    }
    Outcome o = testing_support::run(launch);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, closed ? "rostrix: standard output: Bad file descriptor\n"
                            : "rostrix: standard output: No space left on device\n");
  }
}

TEST(Rostrix, LongLinesCountAsSeveralLines) {
  std::string schedule = "YEAR=2023\nAPR\n#" + std::string(10005, 'x') + "\n00 WORK\n";
  Outcome o = rostrix(schedule.c_str(), {"20230401,20230430"});
  EXPECT_EQ(o.terminal, "date error LINE 5 00 WORK\n\n");
}

TEST(Rostrix, WorkedExampleReportByteForByte) {
  // April 2023: 15 WORK, 4 NOWK, 2 EXWK, 1 leave, 8 days without a code, 10 office days.
  std::string schedule = "YEAR=2023\nAPR\n";
  const char* codes[30] = {"WORK", "WORK", "WORK", "WORK", "WORK", "WORK", "WORK", "WORK",
                           "WORK", "WORK", "WORK", "WORK", "WORK", "WORK", "WORK", "NOWK",
                           "NOWK", "NOWK", "NOWK", "EXWK", "EXWK", "休暇", "",     "",
                           "",     "",     "",     "",     "",     ""};
  for (int d = 1; d <= 30; ++d) {
    char line[32];
    std::snprintf(line, sizeof line, "%02d %s\n", d, codes[d - 1]);
    schedule += *codes[d - 1] ? line : std::string(line, 2) + "\n";
    if (d <= 10) schedule += "   出社 客先\n";
  }
  Outcome o = rostrix(schedule.c_str(), {"20230401,20230430"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.terminal, "");
  // Every coded day listed with its weekday (1 April 2023 was a Saturday), each office
  // day after its day, then the report.
  const char* weekdays[7] = {"SAT", "SUN", "MON", "TUE", "WED", "THU", "FRI"};
  std::string listing;
  for (int d = 1; d <= 30; ++d) {
    std::string date = "202304" + std::string(d < 10 ? "0" : "") + std::to_string(d) + " " +
                       weekdays[(d - 1) % 7] + " ";
    if (*codes[d - 1]) listing += date + codes[d - 1] + "\n";
    if (d <= 10) listing += date + "出社\n";
  }
  EXPECT_EQ(o.out, cp932(listing +
                         "勤務日数=17 不稼働日数=4 有給休暇=1 休日勤務=2 合計=20\n"
                         "稼働率=(17+1)/20= 90.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  6.00\n"
                         "経過日数=30 出社(交通費支給)日数=10 臨時休業=0\n"));
}

TEST(Rostrix, ListingAndReport) {
  Outcome o = rostrix(
      "header\nYEAR=2023\nAPR\n29 NOWK\n30 WORK visit\n   出社\n# note\nMAY-2023\n　\n"
      "01 休暇\n02\n03 WORKS\n04 臨休\n",
      {"20230401, 20230531", "ignored"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, cp932("20230429 SAT NOWK\n20230430 SUN WORK\n20230430 SUN 出社\n"
                         "20230501 MON 休暇\n20230504 THU 臨休\n"
                         "勤務日数=1 不稼働日数=1 有給休暇=1 休日勤務=0 合計=3\n"
                         "稼働率=(1+1)/3= 66.67% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  0.20\n"
                         "経過日数=6 出社(交通費支給)日数=1 臨時休業=1\n"));
}

TEST(Rostrix, CrLfFileReadsLikeLfFile) {
  std::string lf = std::string(kApril) +
                   "04 WORK\x1a"
                   "05 WORK\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Outcome a = rostrix(lf.c_str(), {"20230401,20230430"});
  Outcome b = rostrix(crlf.c_str(), {"20230401,20230430"});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("20230403 MON WORK\n"), std::string::npos);
  EXPECT_EQ(a.out.find("20230404"), std::string::npos);  // 0x1A ended the file there
}

TEST(Rostrix, RejectedFirstDayEndsAbnormally) {
  const struct {
    const char* schedule;
    const char* out;
  } kCases[] = {
      // Listed at once: the weekday needs the date's serial.
      {"YEAR=2023\nFEB\n29 WORK\n", "calcdayx error leap year february dd=29.000000\n"},
      // Not listed: the next date's continuity test starts from it.
      {"YEAR=2023\nFEB\n29\nMAR\n01 WORK\n", "calcdayx error leap year february dd=29.000000\n"},
  };
  for (const auto& c : kCases) {
    Outcome o = rostrix(c.schedule, {"20230201,20230331"});
    EXPECT_EQ(o.status, 3) << c.schedule;
    EXPECT_EQ(o.out, c.out) << c.schedule;
    EXPECT_EQ(o.err, "Abnormal program termination\n") << c.schedule;
    EXPECT_EQ(o.terminal, "") << c.schedule;
  }
}

TEST(Rostrix, HelpAndVersionOnStandardOutputWithStatusZero) {
  for (bool with_terminal : {true, false}) {
    Outcome help = rostrix(nullptr, {"--help"}, with_terminal);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: rostrix START,END", 0), 0u) << help.out;
    EXPECT_EQ(help.terminal, "");
    Outcome version = rostrix(nullptr, {"--version"}, with_terminal);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "rostrix " KNITROST_VERSION "\n");
    EXPECT_EQ(version.terminal, "");
  }
  // Any other argument is a range, or the usage text.
  EXPECT_EQ(rostrix(nullptr, {"--versions"}).terminal, kUsage);
}

Outcome report_of(const std::string& bytes, const std::string& range = "20250401,20260331") {
  TempDir dir;
  testing_support::write_file(dir / "SCHEDULE.txt", bytes);
  Launch launch({ROSTRIX, range});
  launch.cwd = dir.path();
  return testing_support::run(launch);
}

// The sample as editors save it, and as a schedule gets mixed up: the same report,
// byte for byte; a byte that is neither CP932 nor UTF-8 is named on standard error.
TEST(Rostrix, TheSampleSavedByAnEditorGivesTheSameBytes) {
  const std::string sample = testing_support::read_file(EXAMPLES_DIR "/SCHEDULE.txt");
  const std::string utf8 = platform::cp932_to_utf8(sample);
  ASSERT_NE(utf8, sample);
  const std::size_t half = utf8.find("\nOCT") + 1;
  const std::size_t cp932_half = sample.find("\nOCT") + 1;
  const Outcome cp932_run = report_of(sample);
  ASSERT_EQ(cp932_run.status, 0);
  ASSERT_EQ(cp932_run.err, "");
  const struct {
    const char* name;
    std::string bytes;
    std::string err;
  } kCases[] = {
      {"UTF-8", utf8, ""},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, ""},
      {"UTF-8 with a stray Latin-1 byte in a remark", "# caf\xE9\r\n" + utf8,
       "rostrix: SCHEDULE.txt:1: a byte read as ? (rostrix --check)\n"},
      {"UTF-8, then CP932 lines appended", utf8.substr(0, half) + sample.substr(cp932_half), ""},
      {"CP932, then UTF-8 lines appended", sample.substr(0, cp932_half) + utf8.substr(half), ""},
  };
  for (const auto& c : kCases) {
    const Outcome o = report_of(c.bytes);
    EXPECT_EQ(o.status, 0) << c.name;
    EXPECT_EQ(o.out, cp932_run.out) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    EXPECT_EQ(o.terminal, "") << c.name;
  }
}

TEST(Rostrix, ANamedPipeIsReadByTheSameRuleWhateverItsSize) {
  const std::string sample = testing_support::read_file(EXAMPLES_DIR "/SCHEDULE.txt");
  std::string utf8 = platform::cp932_to_utf8(sample);
  // Far more than any look-ahead: the year's remarks repeated in front.
  std::string padding;
  while (padding.size() < 500000) padding += "  備考: 四月から翌年三月まで\r\n";
  utf8 = padding + utf8;
  const Outcome expected = report_of(sample);
  TempDir dir;
  const std::string fifo = std::string(dir / "SCHEDULE.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "wb");
    if (!f) return;
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
  });
  Launch launch({ROSTRIX, "20250401,20260331"});
  launch.cwd = dir.path();
  const Outcome o = testing_support::run(launch);
  writer.join();
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, expected.out);
}

// A report whose days do not reach START or END says so on standard error, whatever
// made the days end early, after the account of the lines that made it so; standard
// output and the status stay as they were.
TEST(Rostrix, AReportThatDoesNotCoverItsRangeSaysSo) {
  const std::string sample = testing_support::read_file(EXAMPLES_DIR "/SCHEDULE.txt");
  const std::size_t october = sample.find("\nOCT") + 1;
  const auto line_of = [&](std::size_t offset) {
    return std::to_string(std::count(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(offset), '\n') + 1);
  };
  const std::size_t first_day = sample.find("\n01 ") + 1;
  const struct {
    const char* name;
    std::string bytes;
    std::string range;
    std::string err;
  } kCases[] = {
      {"the whole year", sample, "20250401,20260331", ""},
      {"a 1A byte in mid-file", sample.substr(0, october) + "\x1a" + sample.substr(october),
       "20250401,20260331",
       "rostrix: SCHEDULE.txt:" + line_of(october) + ": 1A ends the text (rostrix --check)\n"
       "rostrix: SCHEDULE.txt has no days 20251001-20260331\n"},
      {"a range beyond the file at both ends", sample, "20250101,20261231",
       "rostrix: SCHEDULE.txt has no days 20250101-20250331, 20260401-20261231\n"},
      {"END one day past the file", sample, "20250401,20260401",
       "rostrix: SCHEDULE.txt has no days 20260401-20260401\n"},
      {"START one day before the file", sample, "20250331,20260331",
       "rostrix: SCHEDULE.txt has no days 20250331-20250331\n"},
      {"a first day in full-width digits",
       std::string(sample).replace(first_day, 2, cp932("０１")), "20250401,20250430",
       "rostrix: SCHEDULE.txt:" + line_of(first_day) + ": full-width day digits (rostrix --check)\n"
       "rostrix: SCHEDULE.txt has no days 20250401-20250401\n"},
  };
  for (const auto& c : kCases) {
    const Outcome o = report_of(c.bytes, c.range);
    EXPECT_EQ(o.status, 0) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
  }
}

TEST(Rostrix, CheckListsTheLinesThatDidNotCount) {
  // The shipped sample reads as it looks; a schedule with two slips is named line by
  // line, and its run points to the check.
  Launch launch({ROSTRIX, "--check"});
  launch.cwd = EXAMPLES_DIR;
  Outcome sample = testing_support::run(launch);
  EXPECT_EQ(sample.status, 0);
  EXPECT_EQ(sample.out, "SCHEDULE.txt: read as CP932\nSCHEDULE.txt: every line is read as it looks\n");

  const char* slips = "YEAR=2023\nAPR\n01  WORK\n02 work\n";
  Outcome check = rostrix(slips, {"--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            // Each finding within 80 columns, a long one over two lines.
            "SCHEDULE.txt:3: two spaces after the day number: the code is not read (one\n"
            "  space is the layout): 01  WORK\n"
            "SCHEDULE.txt:4: a code in lower case: it is not counted: 02 work\n"
            "SCHEDULE.txt: read as ASCII, the same in CP932 and UTF-8\n");
  Outcome run = rostrix(slips, {"20230401,20230430"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "rostrix: SCHEDULE.txt:3: two spaces before code; 1 more (rostrix --check)\n"
            "rostrix: SCHEDULE.txt has no days 20230403-20230430\n");
}

// A user whose locale is Japanese reads rostrix's own texts in Japanese, in the locale's
// characters into a pipe as on a terminal; the design's texts and the report do not
// change.
TEST(Rostrix, SpeaksJapaneseToAJapaneseUser) {
  const char* slips = "YEAR=2023\nAPR\n01  WORK\n02 work\n03 WORK\n";
  const std::vector<std::string> japanese_env = {"LC_ALL=ja_JP.UTF-8"};
  const Outcome english = rostrix(slips, {"20230401,20230403"});
  const Outcome japanese = rostrix(slips, {"20230401,20230403"}, true, japanese_env);
  const Outcome check = rostrix(slips, {"--check"}, true, japanese_env);
  const Outcome help = rostrix(nullptr, {"--help"}, true, japanese_env);
  const Outcome stop = rostrix("YEAR=2023\nAPR\n01 WORK\n03 WORK\n", {"20230401,20230403"}, true, japanese_env);
  EXPECT_EQ(japanese.status, 0);
  EXPECT_EQ(japanese.out, english.out);
  EXPECT_EQ(japanese.err, "rostrix: SCHEDULE.txt:3: コードの前に空白二つ ほか1行 (rostrix --check)\n");
  EXPECT_NE(check.out.find("SCHEDULE.txt:4: 小文字のコード: 集計しない: 02 work\n"), std::string::npos)
      << check.out;
  EXPECT_EQ(help.out.rfind("使い方: rostrix 開始日,終了日", 0), 0u);
  EXPECT_EQ(stop.terminal, "日付不連続 20230401 20230403");
  EXPECT_EQ(stop.err, "rostrix: SCHEDULE.txt に 20230402 の行がない (rostrix --check で全て見る)\n");
}

// Without a console (cron, a CI job, setsid) the design's notice stays on standard
// output, and the stop's text, which would reach no one, goes to standard error with
// what the run tells besides, each on a line of its own.
TEST(Rostrix, WithoutConsoleTheNoticeReplacesTheStopText) {
  const struct {
    const char* name;
    const char* schedule;
    std::vector<std::string> args;
    const char* err;  // readable; CP932 bytes in the C locale
  } kCases[] = {
      {"usage", nullptr, {}, "Ex. rostrix start(YYYYMMDD),end(YYYYMMDD)\n"},
      {"no file", nullptr, {"20230401,20230430"},
       "SCHEDULE.txt open error\nrostrix: SCHEDULE.txt: No such file or directory\n"},
      {"a gap", "YEAR=2023\nAPR\n01 WORK\n03 WORK\n", {"20230401,20230430"},
       "日付不連続 20230401 20230403\n"
       "rostrix: SCHEDULE.txt has no line for 20230402 (rostrix --check lists each gap)\n"},
      {"two status codes", "YEAR=2023\nAPR\n01 WORK\n01 NOWK\n", {"20230401,20230430"},
       "ERROR 20230401 複数の就業ﾃﾞｰﾀ\n"},
  };
  for (const auto& c : kCases) {
    Outcome o = rostrix(c.schedule, c.args, /*with_terminal=*/false);
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_EQ(o.out.substr(o.out.size() - std::min<std::size_t>(o.out.size(), 28)),
              "DISPLAY: console open error\n") << c.name;
    EXPECT_EQ(o.err, cp932(c.err)) << c.name;
  }
}

// A console text left without its line feed does not run into the line of ours that
// follows it on the same terminal; into a pipe, standard error starts as it is.
TEST(Rostrix, OurLineStartsOnALineOfItsOwnAfterAStopText) {
  const struct {
    const char* name;
    const char* schedule;
    const char* range;
    const char* terminal;
  } kCases[] = {
      {"a gap", "YEAR=2023\nAPR\n01 WORK\n03 WORK\n", "20230401,20230430",
       "日付不連続 20230401 20230403\n"
       "rostrix: SCHEDULE.txt has no line for 20230402 (rostrix --check lists each gap)\n"},
      {"no file", nullptr, "20230401,20230430",
       "SCHEDULE.txt open error\nrostrix: SCHEDULE.txt: No such file or directory\n"},
      {"the year", kApril, "20221201,20230430",
       "schedule.txt error 集計開始日=20221201 ﾌｧｲﾙ年度=2023\n"
       "rostrix: START 20221201 lies before the year 2023 of SCHEDULE.txt:1\n"},
      {"a text that ends its line", "YEAR=2023\nAPR\n01 WORK\n01 NOWK\n", "20230401,20230430",
       "ERROR 20230401 複数の就業ﾃﾞｰﾀ\n"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    if (c.schedule) testing_support::write_file(dir / "SCHEDULE.txt", cp932(c.schedule));
    Launch launch({ROSTRIX, c.range});
    launch.cwd = dir.path();
    launch.env = {"LC_ALL=C"};
    launch.stderr_to_terminal = true;
    const Outcome o = testing_support::run(launch);
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_EQ(o.terminal, c.terminal) << c.name;
    // The same into a pipe: no line feed of ours in front.
    const Outcome piped = rostrix(c.schedule, {c.range});
    EXPECT_TRUE(piped.err.empty() || piped.err.rfind("rostrix: ", 0) == 0) << c.name << ": " << piped.err;
  }
}

TEST(Rostrix, StandardOutputOnATerminalIsConverted) {
  TempDir dir;
  testing_support::write_file(dir / "SCHEDULE.txt", cp932("YEAR=2023\nAPR\n01 休暇\n"));
  Launch launch({ROSTRIX, "20230401,20230401"});
  launch.cwd = dir.path();
  launch.stdout_to_terminal = true;
  Outcome o = testing_support::run(launch);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.terminal,
            "20230401 SAT 休暇\n"
            "勤務日数=0 不稼働日数=0 有給休暇=1 休日勤務=0 合計=1\n"
            "稼働率=(0+1)/1=100.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  0.40\n"
            "経過日数=1 出社(交通費支給)日数=0 臨時休業=0\n");
}

}  // namespace

namespace {

// "DD WORK" lines for the days from..to, readable.
std::string work_days(int from, int to) {
  std::string out;
  for (int d = from; d <= to; ++d) {
    char line[16];
    std::snprintf(line, sizeof line, "%02d WORK\n", d);
    out += line;
  }
  return out;
}

}  // namespace

// What changes a report tells on standard error, wherever in the range it lies, while
// standard output and the status stay the design's: a day dated out of place among the
// range's days, a code the layout hides, a count the days cannot hold, dates that are
// no dates. Ranges from the 16th to the 15th, as pay periods run.
TEST(Rostrix, TellsWhatChangesTheReport) {
  const std::string april = "YEAR=2025\nAPR\n";
  const std::string may = "MAY\n" + work_days(1, 15);
  const struct {
    const char* name;
    std::string schedule;  // readable, stored as CP932
    const char* range;
    int status;
    std::string err;
  } kCases[] = {
      {"the whole period, read as it looks", april + work_days(16, 30) + may, "20250416,20250515", 0, ""},
      {"a note dated after END among the days; a later slip still told",
       april + work_days(16, 30) + "MAY\n" + work_days(1, 5) + "25 NOWK plan: a day off\n" + work_days(6, 8) +
           "09 休暇\t通院\n" + work_days(10, 15),
       "20250416,20250515", 0, "rostrix: SCHEDULE.txt:24: date after END; 1 more (rostrix --check)\n"},
      {"05 出社 typed 25", april + work_days(1, 5) + "25 出社\n" + work_days(6, 10), "20250401,20250410", 0,
       "rostrix: SCHEDULE.txt:8: date after END (rostrix --check)\n"},
      {"one digit turns a marker line into a day before START",
       april + work_days(16, 20) + "1  出社\n" + work_days(21, 30) + may, "20250416,20250515", 0,
       "rostrix: SCHEDULE.txt:8: date before START (rostrix --check)\n"},
      {"a day before START erases no slip noted",
       april + work_days(16, 17) + "  出社\n02 出社\n" + work_days(18, 30) + may, "20250416,20250515", 0,
       "rostrix: SCHEDULE.txt:5: indent not 3 spaces; 1 more (rostrix --check)\n"},
      {"a line end lost before a marker", april + work_days(16, 19) + "20 WORK   出社\n" + work_days(21, 30) + may,
       "20250416,20250515", 0, "rostrix: SCHEDULE.txt:7: a code after the code (rostrix --check)\n"},
      {"a marker line twice", april + work_days(16, 20) + "   出社\n   出社\n" + work_days(21, 30) + may,
       "20250416,20250515", 0, "rostrix: SCHEDULE.txt:9: marker twice for a day (rostrix --check)\n"},
      {"a month header missing after the range's last day",
       "YEAR=2025\nMAR\n" + work_days(16, 31) + work_days(1, 15), "20250316,20250415", 0,
       "rostrix: SCHEDULE.txt:19: month or year line missing? (rostrix --check)\n"
       "rostrix: SCHEDULE.txt has no days 20250401-20250415\n"},
      {"a month header missing among the range's days",
       "YEAR=2025\nMAR\n" + work_days(16, 31) + work_days(1, 15), "20250301,20250415", 1,
       "rostrix: SCHEDULE.txt:19: month or year line missing? (rostrix --check)\n"},
      {"START no date", april + work_days(16, 30) + may, "20254016,20250515", 1,
       "rostrix: START 20254016 is no date of the calendar (YYYYMMDD)\n"
       "rostrix: START 20254016 comes after END 20250515\n"},
      {"END no date", april + work_days(16, 30) + may, "20250416,20250551", 0,
       "rostrix: END 20250551 is no date of the calendar (YYYYMMDD)\n"
       "rostrix: SCHEDULE.txt has no days 20250516-20250551\n"},
      {"both no dates", april + work_days(16, 30) + may, "20251301,20250431", 1,
       "rostrix: START 20251301 and END 20250431 are no dates of the calendar (YYYYMMDD)\n"
       "rostrix: START 20251301 comes after END 20250431\n"},
      {"a blank after YEAR=", "YEAR= 2025\nAPR\n" + work_days(16, 30), "20250416,20250430", 1,
       "rostrix: SCHEDULE.txt:1: year read as 0202 (four digits must follow YEAR=)\n"
       "rostrix: SCHEDULE.txt holds days 02020416 to 02020430 only\n"},
      {"a line of 100,000 bytes is one line",
       april + work_days(16, 20) + "#" + std::string(100000, 'x') + "\n" + work_days(21, 30) + may,
       "20250416,20250515", 0, "rostrix: SCHEDULE.txt:8: line past 9,998 bytes (rostrix --check)\n"},
  };
  // Line numbers of seven digits: the account's line folded to fit 80 columns.
  std::string remarks;
  for (int i = 0; i < 1000000; ++i) remarks += "#\n";
  std::string markers;
  for (int i = 0; i < 120; ++i) markers += "   出社\n";
  const std::string far = april + work_days(16, 20) + remarks + "21 WORK\n" + markers + work_days(22, 30) + may;
  const Outcome far_run = rostrix(far.c_str(), {"20250416,20250515"});
  EXPECT_EQ(far_run.status, 0);
  EXPECT_EQ(far_run.err, "rostrix: SCHEDULE.txt:1000010: marker twice for a day; 118 more (rostrix\n  --check)\n");
  for (const auto& c : kCases) {
    const Outcome o = rostrix(c.schedule.c_str(), {c.range});
    EXPECT_EQ(o.status, c.status) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    // Standard output is the design's: the same as for the file's lines as they are read.
    if (c.status == 0) {
      EXPECT_NE(o.out.find(cp932("経過日数=")), std::string::npos) << c.name;
    }
  }
}

// UTF-16 saved without its byte-order mark: its cause is named first.
TEST(Rostrix, Utf16WithoutItsMarkIsNamedAsSuch) {
  std::string utf16;
  for (const char c : std::string("YEAR=2025\r\nAPR\r\n01 WORK\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  const Outcome o = report_of(utf16, "20250401,20250401");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "rostrix: SCHEDULE.txt:1: UTF-16 without a mark; 3 more (rostrix --check)\n");
}

namespace {

// CP932 bytes in another character set, through the C library's own converter.
std::string converted(const std::string& cp932_bytes, const char* charset) {
  iconv_t cd = iconv_open(charset, "CP932");
  std::string out(cp932_bytes.size() * 3 + 8, '\0');
  char* in = const_cast<char*>(cp932_bytes.data());
  std::size_t in_left = cp932_bytes.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const std::size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return "(not convertible)";
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

// rostrix's own texts (--check, --help, the lines on standard error) in the character set
// of the user's locale, into a pipe as on a terminal: UTF-8, CP932 (SJIS) or EUC-JP, as
// nl_langinfo names it, or the locale's name where the system lacks the locale. The
// report into a pipe keeps its CP932 bytes; the console shows the design's texts in the
// locale's characters. A locale that names no Japanese character set (C) keeps what
// rostrix always did: CP932 into a pipe, UTF-8 on a terminal.
TEST(Rostrix, OwnTextsInTheLocalesCharacters) {
  const char* slips = "YEAR=2023\nAPR\n01  WORK\n02 休暇\t通院\n03 WORK\n";
  const char* gap = "YEAR=2023\nAPR\n01 WORK\n03 WORK\n";
  const std::vector<std::string> clear = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};
  auto in = [&](const std::string& locale) {
    std::vector<std::string> env = clear;
    env.push_back(locale);
    return env;
  };
  struct Texts {
    Outcome run, check, help, stop;
  };
  auto texts = [&](const std::string& locale) {
    return Texts{rostrix(slips, {"20230401,20230403"}, true, in(locale)), rostrix(slips, {"--check"}, true, in(locale)),
                 rostrix(nullptr, {"--help"}, true, in(locale)), rostrix(gap, {"20230401,20230403"}, true, in(locale))};
  };
  // CP932 bytes, in each language: what the C locale and an SJIS one give.
  const Texts english = texts("LANG=C"), japanese = texts("LANG=ja_JP.SJIS");
  EXPECT_NE(japanese.check.out.find(cp932("コードの後にタブ")), std::string::npos) << japanese.check.out;
  EXPECT_EQ(japanese.help.out.rfind(cp932("使い方: rostrix 開始日,終了日"), 0), 0u);
  EXPECT_EQ(japanese.run.err, cp932("rostrix: SCHEDULE.txt:3: コードの前に空白二つ ほか1行 (rostrix --check)\n"));
  EXPECT_EQ(english.check.out.find(cp932("02 休暇\t通院")) != std::string::npos, true) << english.check.out;
  EXPECT_EQ(english.stop.terminal, "日付不連続 20230401 20230403");
  EXPECT_EQ(japanese.stop.terminal, cp932("日付不連続 20230401 20230403"));
  const struct {
    const char* locale;
    bool japanese;
    const char* charset;  // of our texts, for iconv
  } kCases[] = {
      {"LANG=ja_JP.UTF-8", true, "UTF-8"},
      {"LC_ALL=ja_JP.UTF-8", true, "UTF-8"},
      {"LC_CTYPE=ja_JP.eucJP", false, "EUC-JP-MS"},
      {"LANG=ja_JP.eucJP", true, "EUC-JP-MS"},
      {"LANG=ja_JP.SJIS", true, "CP932"},
      {"LANG=C.UTF-8", false, "UTF-8"},
  };
  for (const auto& c : kCases) {
    const Texts got = texts(c.locale);
    const Texts& same = c.japanese ? japanese : english;
    EXPECT_EQ(got.check.out, converted(same.check.out, c.charset)) << c.locale;
    EXPECT_EQ(got.help.out, converted(same.help.out, c.charset)) << c.locale;
    EXPECT_EQ(got.run.err, converted(same.run.err, c.charset)) << c.locale;
    EXPECT_EQ(got.stop.err, converted(same.stop.err, c.charset)) << c.locale;
    EXPECT_EQ(got.stop.terminal, converted(cp932("日付不連続 20230401 20230403"), c.charset)) << c.locale;
    // The report into a pipe: the design's bytes, in every locale.
    EXPECT_EQ(got.run.out, english.run.out) << c.locale;
  }
  // In a UTF-8 locale the check's Japanese reads as UTF-8 (as `| iconv -f UTF-8` needs).
  const Outcome check = rostrix(slips, {"--check"}, true, in("LANG=ja_JP.UTF-8"));
  EXPECT_TRUE(platform::is_utf8(check.out));
  EXPECT_NE(check.out.find("02 休暇\t通院"), std::string::npos) << check.out;
}

// The language of rostrix's own texts is the messages' locale: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty.
TEST(Rostrix, TheLanguageIsLcAllThenLcMessagesThenLang) {
  const struct {
    std::vector<std::string> env;
    bool japanese;
  } kCases[] = {
      {{"LANG=ja_JP.UTF-8"}, true},
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C"}, false},
      {{"LANG=C", "LC_MESSAGES=ja_JP.UTF-8"}, true},
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES="}, true},
      {{"LC_ALL=C", "LC_MESSAGES=ja_JP.UTF-8"}, false},
      {{"LC_ALL=ja_JP.UTF-8", "LANG=C", "LC_MESSAGES=C"}, true},
      {{"LC_CTYPE=ja_JP.UTF-8"}, false},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> env = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};
    env.insert(env.end(), c.env.begin(), c.env.end());
    const Outcome help = rostrix(nullptr, {"--help"}, true, env);
    // (In the characters of LC_CTYPE, which LANG=C leaves without Japanese: CP932 then.)
    const bool japanese = help.out.rfind("使い方", 0) == 0 || help.out.rfind(cp932("使い方"), 0) == 0;
    EXPECT_EQ(japanese, c.japanese) << testing::PrintToString(c.env);
    EXPECT_EQ(help.out.rfind("Usage", 0) == 0, !c.japanese) << testing::PrintToString(c.env);
  }
}
