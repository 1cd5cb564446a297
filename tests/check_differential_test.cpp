// --check against the tally, on generated schedules: every line a person meant as a day,
// a code, a month or a year that the tally does not read as meant is named by --check,
// and a schedule --check passes gives the report of its lines as written. Each
// schedule mixes UTF-8 and CP932 lines, LF and CR LF, remarks and markers; some get one
// to three slips of the kinds people make.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calendar.h"
#include "check.h"
#include "support/cp932.h"
#include "support/files.h"
#include "support/subprocess.h"
#include "tally.h"

namespace {

using testing_support::cp932;

enum class Kind { kRemark, kYear, kMonth, kDay, kContinuation };

struct Line {
  Kind kind;
  std::string text;   // readable, without its line end
  std::string bytes;  // as stored, with its line end
};

struct Schedule {
  std::vector<Line> lines;
  tally::Counts counts;
  std::int32_t first = 0, last = 0;
  std::set<std::int64_t> slipped;  // line numbers --check must name
  std::int64_t text_end = 0;       // a 0x1A byte ends the text at this line (0: none)
};

int days_in(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

Schedule generate(unsigned seed) {
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const char* kStatus[] = {"WORK", "NOWK", "EXWK", "休暇"};
  static const char* kRemarks[] = {"# 予定表", "　全角の空白で始まる備考", "  二つの空白で始まる備考", ""};
  Schedule s;
  int year = 2024 + static_cast<int>(rng() % 2), month = 1 + static_cast<int>(rng() % 12);
  int day = 1 + static_cast<int>(rng() % days_in(year, month));
  s.lines.push_back({Kind::kRemark, "# generated", {}});
  s.lines.push_back({Kind::kYear, "YEAR=" + std::to_string(year), {}});
  s.lines.push_back({Kind::kMonth, kMonths[month - 1], {}});
  const int count = 30 + static_cast<int>(rng() % 90);
  for (int n = 0; n < count; ++n) {
    if (n > 0 && ++day > days_in(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
        s.lines.push_back({Kind::kYear, "YEAR=" + std::to_string(year), {}});
      }
      s.lines.push_back({Kind::kMonth, std::string(kMonths[month - 1]) + (chance(30) ? " -" : ""), {}});
    }
    const std::int32_t date = year * 10000 + month * 100 + day;
    if (n == 0) s.first = date;
    s.last = date;
    ++s.counts.elapsed;
    char dd[12];  // room for any int, though a day has two digits
    std::snprintf(dd, sizeof dd, "%02d", day);
    const std::string code = chance(90) ? kStatus[rng() % 4] : "";
    s.lines.push_back({Kind::kDay, code.empty() ? dd : std::string(dd) + " " + code +
                                                          (chance(20) ? " 出張 visit" : ""), {}});
    if (code == "WORK") ++s.counts.work;
    if (code == "NOWK") ++s.counts.nowk;
    if (code == "EXWK") ++s.counts.exwk;
    if (code == "休暇") ++s.counts.leave;
    for (const char* marker : {"出社", "臨休"}) {
      if (!chance(marker[3] == '\xba' ? 30 : 5)) continue;
      s.lines.push_back({Kind::kContinuation, std::string("   ") + marker, {}});
      ++(std::string(marker) == "出社" ? s.counts.office : s.counts.closure);
    }
    if (chance(8)) s.lines.push_back({Kind::kRemark, kRemarks[rng() % 4], {}});
  }
  // Each line in UTF-8 or CP932, the file's line ends LF or CR LF.
  const bool utf8_file = chance(50), mixed = chance(30), crlf = chance(50);
  for (Line& line : s.lines) {
    const bool utf8 = mixed ? chance(50) : utf8_file;
    line.bytes = (utf8 ? line.text : cp932(line.text)) + (crlf ? "\r\n" : "\n");
  }
  return s;
}

// Gives the schedule one slip at a line that suits it; false when the line suits none.
bool slip(Schedule& s, std::size_t i, std::mt19937& rng) {
  if (s.slipped.count(static_cast<std::int64_t>(i) + 1)) return false;
  Line& line = s.lines[i];
  std::string& b = line.bytes;
  const bool latin_code = line.kind == Kind::kDay && b.size() > 7 && b[3] >= 'A' && b[3] <= 'Z';
  const bool has_code = line.kind == Kind::kDay && b.size() > 4 && b[2] == ' ';
  const std::size_t end = b.find_first_of("\r\n");
  // Text in the line's own encoding.
  const bool utf8_line = b.compare(0, end, line.text) == 0;
  auto own = [&](const std::string& readable) { return utf8_line ? readable : cp932(readable); };
  switch (line.kind) {
    case Kind::kDay:
      if (!has_code) return false;
      switch (rng() % 14) {
        case 0: b.insert(2, " "); break;                                  // two spaces
        case 1: if (!latin_code) return false; b[4] = static_cast<char>(b[4] + 32); break;  // lowercase
        case 2: b.replace(0, 2, cp932("０") + cp932("１")); break;        // full-width digits
        case 3: b.insert(0, " "); break;                                  // a blank before the day
        case 4: b[2] = '\t'; break;                                       // a tab after it
        case 5: if (!latin_code) return false; b.insert(7, "S"); break;   // the code runs on
        case 6: b[4] = '\0'; break;                                       // a zero byte
        case 7: b[4] = '\xFF'; break;                                     // neither CP932 nor UTF-8
        case 8:                                                           // a 0x1A byte
          b.insert(0, "\x1a");
          s.text_end = static_cast<std::int64_t>(i) + 1;
          break;
        case 9:  // CR alone, before a line that holds something
          if (i + 1 >= s.lines.size() || s.lines[i + 1].text.empty()) return false;
          b = b.substr(0, end) + "\r";
          break;
        case 10: if (!latin_code) return false; b.insert(7, "\t"); break;  // a tab after the code
        case 11: if (!latin_code) return false; b.insert(7, own("　")); break;  // a full-width space
        case 12:  // the code in full-width letters
          if (!latin_code) return false;
          b.replace(3, 4, own(b.compare(3, 4, "WORK") == 0   ? "ＷＯＲＫ"
                              : b.compare(3, 4, "NOWK") == 0 ? "ＮＯＷＫ"
                                                             : "ＥＸＷＫ"));
          break;
        case 13:  // an invisible character after the code, which hides the space
          if (!latin_code || !utf8_line) return false;
          b.insert(7, rng() % 2 ? "\xE2\x80\x8B" : "\xC2\xA0");
          break;
      }
      break;
    case Kind::kContinuation:
      switch (rng() % 4) {
        case 0: b.erase(0, 1); break;                   // two spaces
        case 1: b.insert(0, " "); break;                // four
        case 2: b.replace(0, 3, own("　　")); break;    // full-width spaces
        case 3: b.insert(3, "\t"); break;              // a tab after the indent
      }
      break;
    case Kind::kMonth:
      if (rng() % 2) {
        b[1] = static_cast<char>(b[1] + 32);
      } else {
        std::string wide;
        for (char c : line.text.substr(0, 3)) wide += cp932(std::string("Ａ")).substr(0, 1) +
                                                       static_cast<char>(0x60 + (c - 'A'));
        b.replace(0, 3, wide);
      }
      break;
    case Kind::kYear:
      if (i < 3) return false;  // the first year line: nothing is read without it
      b.insert(5, " ");
      break;
    case Kind::kRemark:
      return false;
  }
  s.slipped.insert(static_cast<std::int64_t>(i) + 1);
  return true;
}

std::string bytes_of(const Schedule& s) {
  std::string out;
  for (const Line& line : s.lines) out += line.bytes;
  return out;
}

std::vector<tally::Finding> check(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  tally::CheckResult result = tally::check_schedule(f);
  std::fclose(f);
  return result.findings;
}

TEST(CheckAgainstTheTally, EverySlipIsNamed) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    Schedule s = generate(seed);
    std::mt19937 rng(seed * 7919);
    const int slips = 1 + static_cast<int>(rng() % 3);
    for (int tries = 0, made = 0; made < slips && tries < 100 && s.text_end == 0; ++tries)
      made += slip(s, rng() % s.lines.size(), rng);
    std::set<std::int64_t> named;
    for (const tally::Finding& finding : check(bytes_of(s))) {
      named.insert(finding.line_number);
    }
    for (std::int64_t line : s.slipped) {
      if (s.text_end != 0 && line > s.text_end) continue;  // hidden by the 0x1A byte
      // Its number in the file: a CR alone above it joined two lines into one.
      std::int64_t number = 1;
      for (std::int64_t i = 0; i + 1 < line; ++i) {
        const std::string& b = s.lines[static_cast<std::size_t>(i)].bytes;
        number += static_cast<std::int64_t>(std::count(b.begin(), b.end(), '\n'));
      }
      EXPECT_TRUE(named.count(number)) << "seed " << seed << ": line " << line << " not named: "
                                     << s.lines[static_cast<std::size_t>(line - 1)].text << " as "
                                     << testing::PrintToString(s.lines[static_cast<std::size_t>(line - 1)].bytes);
    }
  }
}

TEST(CheckAgainstTheTally, AScheduleTheCheckPassesGivesTheReportOfItsLines) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const Schedule s = generate(seed);
    const std::string bytes = bytes_of(s);
    const std::vector<tally::Finding> findings = check(bytes);
    EXPECT_TRUE(findings.empty())
        << "seed " << seed << ": line " << findings[0].line_number << ": " << findings[0].text
        << ": " << testing::PrintToString(s.lines[static_cast<std::size_t>(findings[0].line_number - 1)].bytes);
    testing_support::TempDir dir;
    testing_support::write_file(dir / "SCHEDULE.txt", bytes);
    testing_support::Launch launch(
        {ROSTRIX, std::to_string(s.first) + "," + std::to_string(s.last)});
    launch.cwd = dir.path();
    const testing_support::Outcome o = testing_support::run(launch);
    EXPECT_EQ(o.status, 0) << "seed " << seed;
    EXPECT_EQ(o.err, "") << "seed " << seed;
    const std::string report = tally::format_report(s.counts);
    ASSERT_GE(o.out.size(), report.size()) << "seed " << seed;
    EXPECT_EQ(o.out.substr(o.out.size() - report.size()), report) << "seed " << seed;
  }
}

// What a run gives: its status, standard output and standard error. In a child process,
// since a date the calendar rejects ends the run's process; without a terminal, so that
// a stop's text comes on standard output.
struct RunOutcome {
  int status;
  std::string out, err;
};
RunOutcome run_in_child(const testing_support::TempDir& dir, const std::string& range) {
  const std::string out_path = dir / "out", err_path = dir / "err";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(99);
    setenv("LC_ALL", "C", 1);
    const char* argv[] = {"rostrix", range.c_str(), nullptr};
    const int status = tally::run(2, argv);
    std::fflush(nullptr);
    _exit(status);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus),
          testing_support::read_file(out_path), testing_support::read_file(err_path)};
}

// The property the run's account keeps: one byte changed, cut or inserted anywhere in a
// schedule of CP932, UTF-8 or both never changes the report in silence. A report that
// changed with status 0 and nothing on standard error must be what the changed file
// says as it looks (--check finds nothing: WORK turned NOWK, say). The range starts
// and ends among the file's days, as a pay period from the 16th does.
TEST(CheckAgainstTheTally, NoByteChangesTheReportInSilence) {
  int changed = 0, said = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const Schedule s = generate(seed);
    const std::string original = bytes_of(s);
    const auto start = static_cast<std::int32_t>(tally::calcdate(s.first, seed % 11));
    const auto end = static_cast<std::int32_t>(tally::calcdate(s.last, -static_cast<double>(seed % 7)));
    const std::string range = std::to_string(start) + "," + std::to_string(end);
    testing_support::TempDir dir;
    testing_support::write_file(dir / "SCHEDULE.txt", original);
    const RunOutcome base = run_in_child(dir, range);
    ASSERT_EQ(base.status, 0) << "seed " << seed << ": " << base.out;
    std::mt19937 rng(seed * 104729);
    for (int n = 0; n < 6; ++n) {
      std::string bytes = original;
      const std::size_t at = rng() % bytes.size();
      // Bytes people's files get: high bytes of either encoding, and ASCII.
      const char byte = static_cast<char>(rng() % 3 == 0 ? 0x20 + rng() % 0x5F : 0x80 + rng() % 0x80);
      const char* what;
      switch (rng() % 3) {
        case 0: bytes[at] = byte; what = "changed"; break;
        case 1: bytes.erase(at, 1); what = "cut"; break;
        default: bytes.insert(at, 1, byte); what = "inserted"; break;
      }
      testing_support::write_file(dir / "SCHEDULE.txt", bytes);
      const RunOutcome run = run_in_child(dir, range);
      if (run.status != 0 || run.out == base.out) continue;
      ++changed;
      if (!run.err.empty()) {
        ++said;
        continue;
      }
      const std::vector<tally::Finding> findings = check(bytes);
      EXPECT_TRUE(findings.empty())
          << "seed " << seed << ": byte " << at << " " << what << " ("
          << testing::PrintToString(original.substr(at > 12 ? at - 12 : 0, 24)) << "): the report changed, "
          << "nothing was said, and --check finds line " << findings[0].line_number << ": "
          << findings[0].text;
    }
  }
  // The corruptions reached the reports, and the account said so for most.
  EXPECT_GT(changed, 100);
  EXPECT_GT(said, changed / 2);
}

}  // namespace
