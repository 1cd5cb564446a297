// rostrix as a user runs it: a SCHEDULE.txt in the current folder, standard output as
// a pipe, console messages on a pseudo-terminal that is the controlling terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/cp932.h"
#include "support/subprocess.h"
#include "text/cp932.h"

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
// rostrix with the given arguments.
Outcome rostrix(const char* schedule_utf8, std::vector<std::string> args,
                bool with_terminal = true) {
  TempDir dir;
  if (schedule_utf8) testing_support::write_file(dir / "SCHEDULE.txt", cp932(schedule_utf8));
  args.insert(args.begin(), ROSTRIX);
  Launch launch(args);
  launch.cwd = dir.path();
  launch.with_terminal = with_terminal;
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
      {"no schedule file", nullptr, {"20230401,20230430"}, "SCHEDULE.txt open error", ""},
      {"start before the file year",
       kApril,
       {"20221201,20230430"},
       "schedule.txt error 集計開始日=20221201 ﾌｧｲﾙ年度=2023",
       ""},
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
       "20230430 SUN WORK\n"},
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
       "20230431 MON WORK\n"},
  };
  for (const auto& c : kCases) {
    Outcome o = rostrix(c.schedule, c.args);
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_EQ(o.terminal, c.terminal) << c.name;
    EXPECT_EQ(o.out, cp932(c.out)) << c.name;
    // After a gap or the no-range stop, a pointer to what may have caused it.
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
            "SCHEDULE.txt:3: two spaces after the day number: the code is not read (one space is "
            "the layout): 01  WORK\n"
            "SCHEDULE.txt:4: a code in lower case: it is not counted: 02 work\n"
            "SCHEDULE.txt: read as ASCII, the same in CP932 and UTF-8\n");
  Outcome run = rostrix(slips, {"20230401,20230430"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "rostrix: SCHEDULE.txt:3: two spaces before code; 1 more (rostrix --check)\n"
            "rostrix: SCHEDULE.txt has no days 20230403-20230430\n");
}

// A user whose locale is Japanese reads rostrix's own texts in Japanese (CP932 into a
// pipe, UTF-8 on a terminal, as every text); the design's texts and the report do not
// change.
TEST(Rostrix, SpeaksJapaneseToAJapaneseUser) {
  const char* slips = "YEAR=2023\nAPR\n01  WORK\n02 work\n03 WORK\n";
  const Outcome english = rostrix(slips, {"20230401,20230403"});
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  const Outcome japanese = rostrix(slips, {"20230401,20230403"});
  const Outcome check = rostrix(slips, {"--check"});
  const Outcome help = rostrix(nullptr, {"--help"});
  const Outcome stop = rostrix("YEAR=2023\nAPR\n01 WORK\n03 WORK\n", {"20230401,20230403"});
  unsetenv("LC_ALL");
  EXPECT_EQ(japanese.status, 0);
  EXPECT_EQ(japanese.out, english.out);
  EXPECT_EQ(japanese.err, cp932("rostrix: SCHEDULE.txt:3: コードの前に空白二つ ほか1行 (rostrix --check)\n"));
  EXPECT_NE(check.out.find(cp932("SCHEDULE.txt:4: 小文字のコード: 集計しない: 02 work\n")), std::string::npos)
      << check.out;
  EXPECT_EQ(help.out.rfind(cp932("使い方: rostrix 開始日,終了日"), 0), 0u);
  EXPECT_EQ(stop.terminal, "日付不連続 20230401 20230403");
  EXPECT_EQ(stop.err, cp932("rostrix: SCHEDULE.txt に 20230402 の行がない (rostrix --check で全て見る)\n"));
}

TEST(Rostrix, WithoutConsoleTheNoticeReplacesTheStopText) {
  Outcome o = rostrix(nullptr, {}, /*with_terminal=*/false);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "DISPLAY: console open error\n");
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
