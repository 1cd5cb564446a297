// The judge of rostrix: the real program, run as a black box on generated schedules and
// on damaged copies of them, is held to a reader of the file as it looks in an editor
// (support/schedule_as_it_looks.h), which was written apart from rostrix's code.
//
// The property, for every damaged file: when rostrix says nothing on standard error,
// its standard output and exit status are what the reader expects, and the reader
// found nothing ambiguous (unless the run stopped with a message on the terminal, as
// the design's stops do). So no damage may change the report in silence unless the
// file, as it now looks, means that report.
//
// The generator is seeded: ROSTRIX_JUDGE_SEED=N repeats a run (the seed is printed on
// failure), ROSTRIX_JUDGE_SEED=random picks a new one, ROSTRIX_JUDGE_CASES=N changes
// the number of damages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/cp932.h"
#include "support/files.h"
#include "support/schedule_as_it_looks.h"

namespace {

namespace look = as_it_looks;
using testing_support::TempDir;

// ---------------------------------------------------------------------------------
// Running rostrix

void prepare_environment() {
  static const bool done = [] {
    // rostrix's own texts in English, the same on every machine.
    setenv("LC_ALL", "C", 1);
    // Thousands of runs of the sanitized build: its leak check at every exit would
    // take most of the time, and is the other tests' to make.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan ? std::string(asan) + ":" : std::string();
    setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
    return true;
  }();
  (void)done;
}

struct Result {
  std::string out, err, terminal;
  int status = -1;
  bool operator==(const Result& o) const { return out == o.out && status == o.status; }
};

// rostrix run as a user runs it, from a terminal of its own (where its stop messages
// go), with standard output and standard error each a pipe. Spawned, not forked: the
// test is a large sanitized process, and the runs are thousands.
Result rostrix(const std::string& folder, const std::string& schedule, const std::string& argument) {
  testing_support::write_file(folder + "/SCHEDULE.txt", schedule);
  int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0 || ptsname_r(terminal, name, sizeof name) != 0)
    throw std::runtime_error("no pseudo-terminal");
  int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A new session whose first terminal, opened as standard input, is its own.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, name, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string program = ROSTRIX;
  char* argv[] = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(slave);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  Result r;
  std::vector<std::pair<int, std::string*>> open_ends = {{out[0], &r.out}, {err[0], &r.err}, {terminal, &r.terminal}};
  while (!open_ends.empty()) {
    std::vector<pollfd> fds;
    for (auto& o : open_ends) fds.push_back({o.first, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 30000) <= 0) break;  // half a minute without a word
    for (std::size_t k = fds.size(); k-- > 0;) {
      if (!fds[k].revents) continue;
      char chunk[8192];
      ssize_t n = read(fds[k].fd, chunk, sizeof chunk);
      if (n > 0) {
        open_ends[k].second->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        open_ends.erase(open_ends.begin() + static_cast<long>(k));
      }
    }
  }
  for (auto& o : open_ends) close(o.first);
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 30000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string range_text(int start, int end) { return std::to_string(start) + "," + std::to_string(end); }

// The property, for one file: rostrix does not crash, and it says something on
// standard error, or its output and status are the reader's and the reader found the
// file to say one thing. A run that stops with a message on the terminal (the
// design's stops) is not silent: its output must still be the reader's, but a blind
// spot before the stop may go unnamed.
bool crashed(const Result& run) {
  return run.status >= 128 || run.err.find("Sanitizer") != std::string::npos ||
         run.err.find("runtime error:") != std::string::npos;
}

bool holds(const Result& run, const look::Expectation& e) {
  if (crashed(run)) return false;
  if (!run.err.empty()) return true;
  if (run.out != e.out || run.status != e.status) return false;
  return !e.ambiguous || (run.status != 0 && !run.terminal.empty());
}

// What kind of failure it is, so that a smaller file keeps the same one.
std::string failure_kind(const Result& run, const look::Expectation& e) {
  if (crashed(run)) return "crash";
  if (run.out != e.out || run.status != e.status) return "output";
  return "ambiguous: " + e.reason + ": " + e.line;
}

// ---------------------------------------------------------------------------------
// Texts

std::string iconv_to(const char* to, const std::string& utf8) {
  iconv_t cd = iconv_open(to, "UTF-8");
  std::string out(utf8.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size(), out_left = out.size();
  char* dst = out.data();
  std::size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("not convertible to ") + to);
  out.resize(out.size() - out_left);
  return out;
}

// Columns on a terminal: East Asian wide characters take two.
std::size_t columns(const std::string& utf8_line) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8_line.size();) {
    unsigned char b = static_cast<unsigned char>(utf8_line[i]);
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = 0;
    if (len == 1) {
      c = b;
    } else {
      c = b & (0xFF >> (len + 1));
      for (std::size_t k = 1; k < len && i + k < utf8_line.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(utf8_line[i + k]) & 0x3F);
    }
    bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
    n += wide ? 2 : 1;
    i += len;
  }
  return n;
}

// What rostrix wrote, readable: UTF-8 as it is, code page 932 converted.
std::string readable(const std::string& bytes) {
  try {
    iconv_to("UTF-8", bytes);  // throws unless it is UTF-8 already
    return bytes;
  } catch (const std::exception&) {
    return look::from_cp932(bytes);
  }
}

std::string indented(const std::string& text) {
  if (text.empty()) return "    (nothing)\n";
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out += "    " + line + "\n";
  return out;
}

// ---------------------------------------------------------------------------------
// Schedules

int weekday(int date) {  // 0 Sunday
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = date / 10000, m = date / 100 % 100, d = date % 100;
  y -= m < 3;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

int days_later(int date, int n) {
  while (n-- > 0) date = look::day_after(date);
  return date;
}

int month_end(int date) {
  int d = date;
  while (look::day_after(d) / 100 == date / 100) d = look::day_after(d);
  return d;
}

std::string two_digits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kCodes[6] = {"WORK", "NOWK", "EXWK", "休暇", "臨休", "出社"};

enum class Encoding { Cp932, Utf8, Utf8Mark, Mixed, Utf16Le, Utf16Be };
const char* encoding_name(Encoding e) {
  switch (e) {
    case Encoding::Cp932: return "CP932";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf8Mark: return "UTF-8 with a byte-order mark";
    case Encoding::Mixed: return "CP932 and UTF-8 lines";
    case Encoding::Utf16Le: return "UTF-16 LE with a byte-order mark";
    case Encoding::Utf16Be: return "UTF-16 BE with a byte-order mark";
  }
  return "";
}

struct Line {
  std::string text;  // UTF-8
  int date = 0;      // the day it belongs to, 0 for none
  bool utf8 = false;      // in a file of CP932 and UTF-8 lines: this one is UTF-8
  bool other = false;     // saved in another encoding than the file's
};

struct Schedule {
  std::vector<Line> lines;
  Encoding encoding = Encoding::Cp932;
  bool crlf = false;
  bool last_line_end = true;

  std::string line_bytes(const Line& l, const std::string& text) const {
    bool utf8 = encoding == Encoding::Utf8 || encoding == Encoding::Utf8Mark || (encoding == Encoding::Mixed && l.utf8);
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be)
      return l.other ? testing_support::cp932(text) : iconv_to(encoding == Encoding::Utf16Le ? "UTF-16LE" : "UTF-16BE", text);
    if (l.other) utf8 = !utf8;
    return utf8 ? text : testing_support::cp932(text);
  }
  // The file's bytes; spans: where each line lies, its line end included.
  std::string bytes(std::vector<std::pair<std::size_t, std::size_t>>* spans = nullptr) const {
    std::string b;
    if (encoding == Encoding::Utf8Mark) b = "\xEF\xBB\xBF";
    if (encoding == Encoding::Utf16Le) b = "\xFF\xFE";
    if (encoding == Encoding::Utf16Be) b = "\xFE\xFF";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::size_t from = b.size();
      bool end = i + 1 < lines.size() || last_line_end;
      b += line_bytes(lines[i], lines[i].text + (end ? (crlf ? "\r\n" : "\n") : ""));
      if (spans) spans->emplace_back(from, b.size() - from);
    }
    return b;
  }
};

using Rng = std::mt19937_64;
bool chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
int pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
template <class T, std::size_t N>
const T& pick(Rng& rng, const T (&items)[N]) {
  return items[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(N) - 1))];
}

const char* const kRemarks[] = {"客先訪問", "通院", "午後半休", "visit", "定例会議", "memo 3F", "研修"};
const char* const kRemarkLines[] = {"  午後から在宅", "# メモ: 定例会議", "　備考あり", "#note", "  2 hours overtime"};

// A schedule from first to last, both real dates, as a person keeps one.
Schedule generate(Rng& rng, int first, int last) {
  Schedule s;
  auto add = [&](std::string text, int date = 0) { s.lines.push_back({std::move(text), date, chance(rng, 0.5)}); };
  int year = first / 10000;
  if (chance(rng, 0.5)) add("勤務予定表 " + std::to_string(year) + "年度 (営業部)");
  if (chance(rng, 0.3)) add("# 記入方法: 日付 区分 メモ");
  add("YEAR=" + std::to_string(year) + (chance(rng, 0.2) ? " 年度" : ""));
  int month = 0;
  for (int d = first; d <= last; d = look::day_after(d)) {
    int m = d / 100 % 100;
    if (m != month) {
      if (d / 10000 != year) {
        year = d / 10000;
        add("YEAR=" + std::to_string(year));
      }
      if (chance(rng, 0.3)) add("");
      std::string header = kMonths[m - 1];
      int style = pick(rng, 0, 3);
      if (style == 1) header += "-" + std::to_string(year);
      if (style == 2) header += " " + std::to_string(year) + "年";
      add(header);
      month = m;
    }
    int w = weekday(d);
    bool weekend = w == 0 || w == 6;
    std::string code;
    if (weekend) {
      code = chance(rng, 0.88) ? "NOWK" : "EXWK";
    } else {
      int r = pick(rng, 0, 99);
      code = r < 86 ? "WORK" : r < 92 ? "休暇" : r < 99 ? "NOWK" : "";
    }
    std::string day = two_digits(d % 100);
    add(day + (code.empty() ? "" : " " + code + (chance(rng, 0.15) ? std::string(" ") + pick(rng, kRemarks) : "")), d);
    std::vector<std::string> markers;
    if ((code == "WORK" || code == "EXWK") && chance(rng, 0.35)) markers.push_back("出社");
    if (code == "NOWK" && !weekend && chance(rng, 0.5)) markers.push_back("臨休");
    for (auto& marker : markers) {
      if (chance(rng, 0.8))
        add("   " + marker + (chance(rng, 0.3) ? std::string(" ") + pick(rng, kRemarks) : ""), d);
      else
        add(day + " " + marker, d);
    }
    if (chance(rng, 0.04)) add(pick(rng, kRemarkLines), d);
  }
  int e = pick(rng, 0, 99);
  s.encoding = e < 30 ? Encoding::Cp932 : e < 55 ? Encoding::Utf8 : e < 70 ? Encoding::Utf8Mark
             : e < 85 ? Encoding::Mixed : e < 95 ? Encoding::Utf16Le : Encoding::Utf16Be;
  s.crlf = chance(rng, 0.5);
  return s;
}

// ---------------------------------------------------------------------------------
// Damages

enum Damage {
  kDigit, kByteChanged, kByteCut, kByteInserted, kDigitAtStart, kLineEndRemoved, kLineDuplicated,
  kLineDropped, kLinesSwapped, kZeroBlock, kOtherEncoding, kForwardDated, kTabOrWideBlank,
  kMarkerDuplicated, kDamageKinds
};
const char* const kDamageNames[kDamageKinds] = {
    "one digit changed", "one byte changed", "one byte cut", "one byte inserted",
    "a digit at a line's start", "a line end removed", "a line duplicated", "a line dropped",
    "lines swapped", "a block of zero bytes", "a line saved in another encoding",
    "a line dated out of place", "a blank made a tab or a full-width blank", "a marker line duplicated"};
// The slips of one key: a digit, a byte changed, cut or inserted, a line end lost.
const std::vector<Damage> kOneKeySlips = {kDigit, kByteChanged, kByteCut, kByteInserted, kLineEndRemoved};
const std::vector<Damage> kOtherDamages = {kDigitAtStart,  kLineDuplicated, kLineDropped,   kLinesSwapped,
                                           kZeroBlock,     kOtherEncoding,  kForwardDated,  kTabOrWideBlank,
                                           kMarkerDuplicated};
std::vector<Damage> every_damage() {
  std::vector<Damage> all = kOneKeySlips;
  all.insert(all.end(), kOtherDamages.begin(), kOtherDamages.end());
  return all;
}

struct Case {
  std::string bytes;
  int start = 0, end = 0;
  Damage damage = kDigit;
  std::string what;
  std::size_t base = 0;  // the undamaged schedule's case
};

bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool is_day_line(const std::string& t) { return t.size() >= 2 && isdigit(static_cast<unsigned char>(t[0])) && isdigit(static_cast<unsigned char>(t[1])); }

Case damage(const Schedule& clean, Damage kind, Rng& rng, int start, int end) {
  Schedule s = clean;
  Case c;
  c.start = start, c.end = end, c.damage = kind;
  // The lines of the range, where a damage matters most; sometimes any line.
  std::size_t lo = s.lines.size(), hi = 0;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (s.lines[i].date >= start && s.lines[i].date <= end) lo = std::min(lo, i), hi = std::max(hi, i);
  }
  if (lo > hi || chance(rng, 0.15)) lo = 0, hi = s.lines.size() - 1;
  auto any_line = [&](const std::function<bool(const Line&)>& fits) -> std::size_t {
    std::vector<std::size_t> found;
    for (std::size_t i = lo; i <= hi; ++i)
      if (fits(s.lines[i])) found.push_back(i);
    if (found.empty())
      for (std::size_t i = 0; i < s.lines.size(); ++i)
        if (fits(s.lines[i])) found.push_back(i);
    if (found.empty()) return static_cast<std::size_t>(pick(rng, static_cast<int>(lo), static_cast<int>(hi)));
    return found[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(found.size()) - 1))];
  };
  auto described = [&](std::size_t i) { return "line " + std::to_string(i + 1) + " \"" + s.lines[i].text + "\""; };
  std::size_t i = kind == kDigit ? any_line([](const Line& l) {
    return std::any_of(l.text.begin(), l.text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  })
                                 : any_line([](const Line&) { return true; });
  switch (kind) {
    case kDigitAtStart: {
      i = any_line([](const Line& l) { return starts_with(l.text, "   "); });
      c.what = described(i);
      s.lines[i].text[0] = static_cast<char>('0' + pick(rng, 0, 9));
      c.what += " became \"" + s.lines[i].text + "\"";
      break;
    }
    case kLineEndRemoved: {
      c.what = described(i) + " lost its line end";
      if (i + 1 == s.lines.size()) {
        s.last_line_end = false;
        break;
      }
      s.lines[i].text += (s.crlf && chance(rng, 0.5) ? "\r" : "") + s.lines[i + 1].text;
      s.lines.erase(s.lines.begin() + static_cast<long>(i) + 1);
      if (s.crlf && s.lines[i].text.find('\r') != std::string::npos) c.what += " (its carriage return kept)";
      break;
    }
    case kLineDuplicated:
    case kMarkerDuplicated: {
      if (kind == kMarkerDuplicated)
        i = any_line([](const Line& l) {
          return l.text.find("出社") != std::string::npos || l.text.find("臨休") != std::string::npos;
        });
      c.what = described(i) + " twice";
      s.lines.insert(s.lines.begin() + static_cast<long>(i), s.lines[i]);
      break;
    }
    case kLineDropped:
      c.what = described(i) + " dropped";
      s.lines.erase(s.lines.begin() + static_cast<long>(i));
      break;
    case kLinesSwapped:
      if (i + 1 == s.lines.size()) --i;
      c.what = described(i) + " swapped with the next";
      std::swap(s.lines[i], s.lines[i + 1]);
      break;
    case kOtherEncoding: {
      i = any_line([](const Line& l) {
        return std::any_of(l.text.begin(), l.text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
      });
      c.what = described(i) + " saved in another encoding";
      s.lines[i].other = true;
      break;
    }
    case kForwardDated: {
      i = any_line([&](const Line& l) { return is_day_line(l.text) && l.date >= start && l.date <= end; });
      int d = s.lines[i].date ? s.lines[i].date : start;
      std::vector<int> outside, other;
      for (int n = 1; n <= 28; ++n) {
        int date = d / 100 * 100 + n;
        if (date == d) continue;
        (date < start || date > end ? outside : other).push_back(date);
      }
      auto& from = outside.empty() ? other : outside;
      int date = from[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(from.size()) - 1))];
      const char* notes[] = {"", " plan: a day off", " 予定"};
      Line added{two_digits(date % 100) + " " + pick(rng, kCodes) + pick(rng, notes), 0, s.lines[i].utf8};
      c.what = "after " + described(i) + ", \"" + added.text + "\" added";
      s.lines.insert(s.lines.begin() + static_cast<long>(i) + 1, added);
      break;
    }
    case kTabOrWideBlank: {
      i = any_line([](const Line& l) { return (is_day_line(l.text) && l.text.size() > 3) || starts_with(l.text, "   "); });
      std::string& t = s.lines[i].text;
      c.what = described(i);
      std::string blank = chance(rng, 0.5) ? "\t" : "　";
      if (starts_with(t, "   ")) {
        t = (chance(rng, 0.5) ? blank : " " + blank) + t.substr(3);
      } else if (std::size_t after = static_cast<unsigned char>(t[3]) >= 0x80 ? 9 : 7;  // 休暇 is 6 bytes of UTF-8
                 t.size() > after && t[after] == ' ' && chance(rng, 0.5)) {
        t.replace(after, 1, blank);  // the blank after the code
      } else if (t.size() > 2 && t[2] == ' ') {
        t.replace(2, 1, blank);
      }
      c.what += " became \"" + t + "\"";
      break;
    }
    default:
      break;
  }
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  c.bytes = s.bytes(&spans);
  if (kind == kDigit || kind == kByteChanged || kind == kByteCut || kind == kByteInserted || kind == kZeroBlock) {
    auto [from, size] = spans[i];
    std::size_t at = from + static_cast<std::size_t>(pick(rng, 0, static_cast<int>(size) - 1));
    char was = c.bytes[at];
    c.what = described(i);
    char text[96];
    if (kind == kDigit) {
      std::vector<std::size_t> digits;
      for (std::size_t k = from; k < from + size; ++k)
        if (c.bytes[k] >= '0' && c.bytes[k] <= '9') digits.push_back(k);
      if (digits.empty())
        for (std::size_t k = 0; k < c.bytes.size(); ++k)
          if (c.bytes[k] >= '0' && c.bytes[k] <= '9') digits.push_back(k);
      at = digits[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(digits.size()) - 1))];
      was = c.bytes[at];
      char now;
      do now = static_cast<char>('0' + pick(rng, 0, 9)); while (now == was);
      c.bytes[at] = now;
      std::snprintf(text, sizeof text, ": digit %c at byte %zu became %c", was, at, now);
    } else if (kind == kByteChanged) {
      char now;
      do now = static_cast<char>(pick(rng, 0, 255)); while (now == was);
      c.bytes[at] = now;
      std::snprintf(text, sizeof text, ": byte %zu, 0x%02X, became 0x%02X", at, was & 0xFF, now & 0xFF);
    } else if (kind == kByteCut) {
      c.bytes.erase(at, 1);
      std::snprintf(text, sizeof text, ": byte %zu, 0x%02X, cut", at, was & 0xFF);
    } else if (kind == kByteInserted) {
      const char common[] = {' ', ' ', '\t', '0', '1', '5', 'W', '\n', '\r', '\x81', '\x40', '\xE3', '\0'};
      char now = chance(rng, 0.5) ? pick(rng, common) : static_cast<char>(pick(rng, 0, 255));
      c.bytes.insert(at, 1, now);
      std::snprintf(text, sizeof text, ": 0x%02X inserted at byte %zu", now & 0xFF, at);
    } else {
      std::size_t n = static_cast<std::size_t>(pick(rng, 1, 24));
      if (chance(rng, 0.7)) {
        for (std::size_t k = at; k < at + n && k < c.bytes.size(); ++k) c.bytes[k] = '\0';
        std::snprintf(text, sizeof text, ": %zu bytes from byte %zu made zero", n, at);
      } else {
        c.bytes.insert(at, n, '\0');
        std::snprintf(text, sizeof text, ": %zu zero bytes inserted at byte %zu", n, at);
      }
    }
    c.what += text;
  }
  return c;
}

// ---------------------------------------------------------------------------------
// Failures, made small and shown

// The lines of b that differ from a, marked - (a's only) and + (b's only).
std::string line_diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::string out;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
      out += "    + " + b[j++] + "\n";
    } else {
      out += "    - " + a[i++] + "\n";
    }
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string case_text(const std::string& bytes, int start, int end, const Result& run, const look::Expectation& e) {
  std::string t = "rostrix " + range_text(start, end) + ", SCHEDULE.txt as it looks:\n" + look::shown(bytes);
  t += "the reader expects status " + std::to_string(e.status) + " (" + e.end + ")";
  if (e.ambiguous) t += ", and finds the file ambiguous: " + e.why;
  t += "; standard output:\n" + indented(readable(e.out));
  t += "rostrix gave status " + std::to_string(run.status) + ", standard error " +
       (run.err.empty() ? std::string("empty") : ":\n" + indented(readable(run.err)));
  if (run.out == e.out)
    t += ", standard output the reader's\n";
  else
    t += ", standard output otherwise (- the reader's only, + rostrix's only):\n" +
         line_diff(lines_of(readable(e.out)), lines_of(readable(run.out)));
  if (!run.terminal.empty()) t += "and on the terminal:\n" + indented(readable(run.terminal));
  return t;
}

// The file in pieces that can go without breaking the rest: lines, or for UTF-16 the
// mark and then lines of whole units.
std::vector<std::string> pieces(const std::string& bytes) {
  std::vector<std::string> out;
  bool utf16 = starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF");
  std::size_t from = 0;
  if (utf16) out.push_back(bytes.substr(0, 2)), from = 2;
  std::size_t step = utf16 ? 2 : 1;
  std::size_t piece = from;
  for (std::size_t k = from; k + step <= bytes.size(); k += step) {
    bool lf = utf16 ? (bytes.compare(k, 2, bytes[0] == '\xFF' ? std::string("\n\0", 2) : std::string("\0\n", 2)) == 0)
                    : bytes[k] == '\n';
    if (lf) out.push_back(bytes.substr(piece, k + step - piece)), piece = k + step;
  }
  if (piece < bytes.size()) out.push_back(bytes.substr(piece));
  return out;
}

struct Shrunk {
  std::string bytes;
  int start = 0, end = 0;
  Result run;
  look::Expectation expected;
};

// Narrows the range and takes away lines, as long as the property still fails the
// same way, until the deadline.
Shrunk shrink(const std::string& folder, const std::string& bytes, int start, int end,
              std::chrono::steady_clock::time_point deadline) {
  std::string kind;
  auto fails = [&](const std::string& b, int from, int to, Shrunk* keep) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Result r = rostrix(folder, b, range_text(from, to));
    look::Expectation e = look::expect(b, from, to);
    if (holds(r, e) || (!kind.empty() && failure_kind(r, e) != kind)) return false;
    *keep = {b, from, to, r, e};
    return true;
  };
  Shrunk best;
  best.bytes = bytes, best.start = start, best.end = end;
  best.run = rostrix(folder, bytes, range_text(start, end));
  best.expected = look::expect(bytes, start, end);
  kind = failure_kind(best.run, best.expected);
  auto joined = [](const std::vector<std::string>& v) {
    std::string b;
    for (auto& p : v) b += p;
    return b;
  };
  auto fewer_lines = [&] {
    std::vector<std::string> parts = pieces(best.bytes);
    // The longest tail that can go, halving the search; then pieces anywhere, in
    // halves, quarters and so on.
    for (std::size_t lo = 1, hi = parts.size(); lo < hi;) {
      std::size_t mid = (lo + hi) / 2;
      if (fails(joined(std::vector<std::string>(parts.begin(), parts.begin() + static_cast<long>(mid))), best.start,
                best.end, &best))
        hi = mid, parts.resize(mid);
      else
        lo = mid + 1;
    }
    for (std::size_t chunk = std::max<std::size_t>(parts.size() / 2, 1);; chunk /= 2) {
      for (std::size_t at = 0; at < parts.size();) {
        std::vector<std::string> fewer = parts;
        fewer.erase(fewer.begin() + static_cast<long>(at),
                    fewer.begin() + static_cast<long>(std::min(parts.size(), at + chunk)));
        if (fails(joined(fewer), best.start, best.end, &best))
          parts = fewer;
        else
          at += chunk;
        if (std::chrono::steady_clock::now() >= deadline) return;
      }
      if (chunk == 1) return;
    }
  };
  // The range as narrow as it goes, from either end; then the lines that can go.
  auto narrower = [&](bool from_start) {
    for (int step = 16; step >= 1;) {
      int from = from_start ? look::days_after(best.start, step) : best.start;
      int to = from_start ? best.end : look::days_after(best.end, -step);
      if (from > to || !fails(best.bytes, from, to, &best)) step /= 2;
    }
  };
  narrower(true);
  narrower(false);
  fewer_lines();
  return best;
}

// ---------------------------------------------------------------------------------
// The property over many damages

std::uint64_t seed() {
  const char* s = std::getenv("ROSTRIX_JUDGE_SEED");
  if (s && std::string(s) == "random") return std::random_device()();
  return s ? std::strtoull(s, nullptr, 10) : 46;
}

int cases_wanted(int usual) {
  const char* s = std::getenv("ROSTRIX_JUDGE_CASES");
  return s ? std::atoi(s) : usual;
}

// Runs rostrix on every file, and reads each with the reader, a few at a time.
struct Job {
  std::string bytes;
  int start, end;
};
struct Judged {
  Result run;
  look::Expectation expected;
};
std::vector<Judged> run_all(const std::vector<Job>& jobs) {
  std::vector<Judged> judged(jobs.size());
  std::atomic<std::size_t> next{0};
  unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      TempDir folder;
      for (std::size_t k; (k = next++) < jobs.size();) {
        judged[k].run = rostrix(folder.path(), jobs[k].bytes, range_text(jobs[k].start, jobs[k].end));
        judged[k].expected = look::expect(jobs[k].bytes, jobs[k].start, jobs[k].end);
      }
    });
  }
  for (auto& t : threads) t.join();
  return judged;
}

// A schedule and a range: a pay period from the 16th to the 15th, or any range.
struct Base {
  Schedule schedule;
  int start, end;
};

Base pay_period(Rng& rng) {
  int y = pick(rng, 2019, 2030), m = pick(rng, 1, 12);
  int start = y * 10000 + m * 100 + 16;
  int end = (m == 12 ? (y + 1) * 10000 + 100 : y * 10000 + (m + 1) * 100) + 15;
  int first = start / 100 * 100 + 1;
  if (chance(rng, 0.3)) first = (m == 1 ? (y - 1) * 10000 + 1200 : y * 10000 + (m - 1) * 100) + 1;
  int last = chance(rng, 0.6) ? month_end(end) : std::min(month_end(end), days_later(end, pick(rng, 0, 5)));
  return {generate(rng, first, last), start, end};
}

Base any_range(Rng& rng) {
  int y = pick(rng, 2019, 2030), m = pick(rng, 1, 12);
  int first = y * 10000 + m * 100 + 1;
  int last = month_end(days_later(first, pick(rng, 31, 80)));
  int start = days_later(first, pick(rng, 0, 45));
  if (chance(rng, 0.1)) start = first;
  int end = days_later(start, pick(rng, 0, 60));
  return {generate(rng, first, last), start, end};
}

void judge_damages(const std::function<Base(Rng&)>& make_base, const std::vector<Damage>& kinds, int wanted,
                   int per_base) {
  prepare_environment();
  const std::uint64_t s = seed();
  Rng rng(s);
  auto began = std::chrono::steady_clock::now();
  std::vector<Base> bases;
  std::vector<Case> cases;
  while (static_cast<int>(cases.size()) < wanted) {
    bases.push_back(make_base(rng));
    const Base& b = bases.back();
    for (int k = 0; k < per_base && static_cast<int>(cases.size()) < wanted; ++k) {
      Damage kind = kinds[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(kinds.size()) - 1))];
      Case c = damage(b.schedule, kind, rng, b.start, b.end);
      c.base = bases.size() - 1;
      cases.push_back(c);
    }
  }
  std::vector<Job> jobs;
  for (auto& b : bases) jobs.push_back({b.schedule.bytes(), b.start, b.end});
  for (auto& c : cases) jobs.push_back({c.bytes, c.start, c.end});
  std::vector<Judged> judged = run_all(jobs);
  auto ran = std::chrono::steady_clock::now();

  // The undamaged schedules read as they look: the reader and rostrix agree.
  std::string clean_failures;
  int clean_failed = 0;
  for (std::size_t k = 0; k < bases.size(); ++k) {
    const look::Expectation& e = judged[k].expected;
    const Result& run = judged[k].run;
    if (!e.ambiguous && run.out == e.out && run.status == e.status) continue;
    if (clean_failed++ < 2)
      clean_failures += "undamaged schedule (" + std::string(encoding_name(bases[k].schedule.encoding)) + "):\n" +
                        case_text(jobs[k].bytes, bases[k].start, bases[k].end, run, e) + "\n";
  }
  EXPECT_EQ(clean_failed, 0) << "seed " << s << ": " << clean_failed << " of " << bases.size()
                             << " undamaged schedules are not read as the reader reads them\n"
                             << clean_failures;

  struct Tally {
    int cases = 0, failed = 0, changed_in_silence = 0;
    std::size_t first_failure = 0;
  };
  std::map<int, Tally> by_kind;
  int failed = 0, told = 0, changed = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const Result& run = judged[bases.size() + k].run;
    const Result& before = judged[c.base].run;
    Tally& t = by_kind[c.damage];
    ++t.cases;
    bool report_changed = !(run == before);
    changed += report_changed;
    told += !run.err.empty();
    if (holds(run, judged[bases.size() + k].expected)) continue;
    if (t.failed++ == 0) t.first_failure = k;
    t.changed_in_silence += report_changed;
    ++failed;
  }
  auto seconds = [](auto d) { return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) / 1000; };
  std::ostringstream summary;
  summary << "seed " << s << ": " << cases.size() << " damages of " << bases.size() << " schedules, "
          << jobs.size() << " runs, each read by the reader too, in " << seconds(ran - began) << " s; " << changed
          << " changed rostrix's output, " << told << " had a line on standard error; " << failed
          << " break the property:\n";
  for (auto& [kind, t] : by_kind) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-42s %4d damages, %4d failures, %4d of them a changed output\n",
                  kDamageNames[kind], t.cases, t.failed, t.changed_in_silence);
    summary << line;
  }
  if (failed == 0) {
    std::cout << summary.str();
    return;
  }
  // The first failure of each kind, made as small as time allows.
  TempDir folder;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int shown = 0;
  for (auto& [kind, t] : by_kind) {
    if (!t.failed || shown >= 6) continue;
    const Case& c = cases[t.first_failure];
    auto own_deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    Shrunk small = shrink(folder.path(), c.bytes, c.start, c.end, own_deadline);
    summary << "\n=== " << kDamageNames[kind] << ": damage " << t.first_failure + 1 << " of seed " << s << ", a "
            << encoding_name(bases[c.base].schedule.encoding) << " file" << (bases[c.base].schedule.crlf ? " with CR LF" : "")
            << "; " << c.what << "; made as small as it goes:\n"
            << case_text(small.bytes, small.start, small.end, small.run, small.expected);
    ++shown;
  }
  ADD_FAILURE() << summary.str();
}

// The runs see what a user sees: stop messages on the terminal, not on standard output.
TEST(RostrixJudge, RunsRostrixFromATerminalOfItsOwn) {
  prepare_environment();
  TempDir folder;
  auto began = std::chrono::steady_clock::now();
  Result stop = rostrix(folder.path(), testing_support::cp932("YEAR=2025\nAPR\n01 WORK\n03 WORK\n"), "20250401,20250430");
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(readable(stop.out), "20250401 TUE WORK\n");
  EXPECT_NE(readable(stop.terminal).find("日付不連続 20250401 20250403"), std::string::npos) << readable(stop.terminal);
  for (int k = 0; k < 19; ++k) rostrix(folder.path(), "", "20250401,20250430");
  std::cout << "one run of rostrix: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count() / 20
            << " ms\n";
}

// The bar of issue 46: 2,000 one-digit, one-byte and joined-line slips inside pay
// periods from the 16th to the 15th.
TEST(RostrixJudge, NoOneKeySlipChangesAPayPeriodsReportInSilence) {
  judge_damages(pay_period, kOneKeySlips, cases_wanted(2000), 14);
}

TEST(RostrixJudge, NoOtherDamageChangesAPayPeriodsReportInSilence) {
  judge_damages(pay_period, kOtherDamages, cases_wanted(2000) * 3 / 10, 10);
}

TEST(RostrixJudge, NoDamageChangesAnyRangesReportInSilence) {
  judge_damages(any_range, every_damage(), cases_wanted(2000) * 3 / 20, 10);
}

// ---------------------------------------------------------------------------------
// The reader itself, on the documented examples

std::string days(int y, int m, int from, int to, std::vector<std::string>* lines = nullptr) {
  std::string text;
  for (int d = from; d <= to; ++d) {
    int date = y * 10000 + m * 100 + d;
    int w = weekday(date);
    std::string line = two_digits(d) + (w == 0 || w == 6 ? " NOWK" : " WORK");
    if (lines) lines->push_back(line);
    text += line + "\n";
  }
  return text;
}

TEST(AsItLooksReader, ReadsReadmesFirstSchedule) {
  std::string file = testing_support::cp932(
      "YEAR=2025\nAPR\n01 WORK\n02 WORK visited the client\n   出社\n03 休暇\n04 NOWK\n05 NOWK\n");
  look::Expectation e = look::expect(file, 20250401, 20250405);
  EXPECT_FALSE(e.ambiguous) << e.why;
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(look::from_cp932(e.out),
            "20250401 TUE WORK\n20250402 WED WORK\n20250402 WED 出社\n20250403 THU 休暇\n20250404 FRI NOWK\n"
            "20250405 SAT NOWK\n勤務日数=2 不稼働日数=2 有給休暇=1 休日勤務=0 合計=5\n"
            "稼働率=(2+1)/5= 60.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  0.00\n"
            "経過日数=5 出社(交通費支給)日数=1 臨時休業=0\n");
  // The same in every encoding an editor saves.
  std::string utf8 = look::from_cp932(file);
  for (const std::string& other : {utf8, "\xEF\xBB\xBF" + utf8, "\xFF\xFE" + iconv_to("UTF-16LE", utf8),
                                   "\xFE\xFF" + iconv_to("UTF-16BE", utf8)})
    EXPECT_EQ(look::expect(other, 20250401, 20250405).out, e.out);
}

TEST(AsItLooksReader, ReadsTheSampleYearAsReadmeShowsIt) {
  std::string file = testing_support::read_file(EXAMPLES_DIR "/SCHEDULE.txt");
  look::Expectation e = look::expect(file, 20250401, 20260331);
  EXPECT_FALSE(e.ambiguous) << e.why;
  std::string out = look::from_cp932(e.out);
  EXPECT_EQ(out.substr(0, 54), "20250401 TUE WORK\n20250402 WED WORK\n20250403 THU WORK\n");
  EXPECT_NE(out.find("勤務日数=236 不稼働日数=122 有給休暇=7 休日勤務=3 合計=362\n"
                     "稼働率=(236+7)/362= 67.13% 基準稼働率(3/5)= 60.00% 残余不稼働日数= 25.80\n"
                     "経過日数=365 出社(交通費支給)日数=108 臨時休業=2\n"),
            std::string::npos)
      << out;
}

TEST(AsItLooksReader, ReadsTheDocumentedDayLines) {
  struct Example {
    const char* line;
    const char* out;  // listing, or "" for a day without a code, or "none" for no day
    bool ambiguous;
  } examples[] = {
      {"01 WORK\n", "20250401 TUE WORK\n", false},
      {"01 WORK visited the client\n", "20250401 TUE WORK\n", false},
      {"01 WORK\n   出社\n", "20250401 TUE WORK\n20250401 TUE 出社\n", false},
      {"01 休暇\n", "20250401 TUE 休暇\n", false},
      {"01  WORK\n", "", true},
      {"01 work\n", "", true},
      {"01 WORKS\n", "", true},
      {"01 WORK", "", true},
      {"01 WORK ", "20250401 TUE WORK\n", false},
      {"1 WORK\n", "none", true},
      {"01\tWORK\n", "none", true},
      {"# note\n", "none", false},
      {"01 W0RK\n", "", false},
      {"01 WORK\t通院\n", "", true},
      {"01 WORK\n02 WORK   出社\n", "20250401 TUE WORK\n20250402 WED WORK\n", true},
  };
  for (auto& x : examples) {
    SCOPED_TRACE(x.line);
    look::Expectation e = look::expect(testing_support::cp932(std::string("YEAR=2025\nAPR\n") + x.line), 20250401, 20250430);
    std::string out = look::from_cp932(e.out);
    if (std::string(x.out) == "none") {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(out, "");
    } else {
      EXPECT_EQ(e.status, 0);
      EXPECT_EQ(out.substr(0, out.find("勤務日数")), x.out);
    }
    EXPECT_EQ(e.ambiguous, x.ambiguous) << e.why;
  }
  // The stops of the man page, and a gap.
  for (const char* line : {"#  note\n", "##\n", "00 WORK\n", "32 WORK\n", "ab WORK\n"}) {
    look::Expectation e = look::expect(testing_support::cp932(std::string("YEAR=2025\nAPR\n") + line), 20250401, 20250430);
    EXPECT_EQ(e.status, 1) << line;
    EXPECT_EQ(e.out, "") << line;
  }
  look::Expectation gap = look::expect(testing_support::cp932("YEAR=2023\nAPR\n01 WORK\n03 WORK\n"), 20230401, 20230430);
  EXPECT_EQ(look::from_cp932(gap.out), "20230401 SAT WORK\n");
  EXPECT_EQ(gap.status, 1);
}

TEST(AsItLooksReader, FindsWhereThePageSaysTwoThings) {
  struct Example {
    const char* lines;
    int start, end;
    bool ambiguous;
  } examples[] = {
      // A date out of place among the range's days may be meant for the day it stands at.
      {"01 WORK\n02 WORK\n25 NOWK plan\n03 WORK\n", 20250401, 20250403, true},
      {"20 WORK\n02 出社\n21 WORK\n", 20250420, 20250421, true},
      // Not so after the range's last day, nor a plain gap before its first.
      {"01 WORK\n25 NOWK plan\n02 WORK\n", 20250401, 20250401, false},
      {"12 WORK\n16 WORK\n17 WORK\n", 20250416, 20250417, false},
      // A stray digit, a lost line end, a marker twice, a tab: two readings.
      {"20 WORK\n1  出社\n21 WORK\n", 20250416, 20250421, true},
      {"01 WORK   出社\n02 WORK\n", 20250401, 20250402, true},
      {"01 WORK\n   出社\n   出社\n", 20250401, 20250401, true},
      {"01 休暇\t通院\n", 20250401, 20250401, true},
      // ... which do not matter outside the range's lines.
      {"01 WORK   出社\n02 WORK\n03 WORK\n", 20250403, 20250403, false},
      // A remark is a remark; a code that is no code is no code.
      {"01 WORK 出社予定\n# 出社\n02 W0RK\n", 20250401, 20250402, false},
  };
  for (auto& x : examples) {
    look::Expectation e = look::expect(testing_support::cp932(std::string("YEAR=2025\nAPR\n") + x.lines), x.start, x.end);
    EXPECT_EQ(e.ambiguous, x.ambiguous) << x.lines << e.why;
  }
  EXPECT_TRUE(look::expect(testing_support::cp932("YEAR=2025\nAPR\n01 WORK\n"), 20254001, 20250430).ambiguous);
  EXPECT_TRUE(look::expect(testing_support::cp932("YEAR= 2025\nAPR\n01 WORK\n"), 20250401, 20250430).ambiguous);
}

TEST(AsItLooksReader, FollowsTheDocumentedCalendar) {
  // 31 April is 1 May's day; the next line, 1 May, is then a gap.
  look::Expectation april31 = look::expect(testing_support::cp932("YEAR=2023\nAPR\n31 WORK\nMAY\n01 WORK\n"), 20230431, 20230531);
  EXPECT_EQ(look::from_cp932(april31.out), "20230431 MON WORK\n");
  EXPECT_EQ(april31.status, 1);
  // 29 February of a common year, listed: the calendar's message and status 3.
  look::Expectation feb29 = look::expect(testing_support::cp932("YEAR=2023\nFEB\n29 WORK\n"), 20230201, 20230331);
  EXPECT_EQ(feb29.out, "calcdayx error leap year february dd=29.000000\n");
  EXPECT_EQ(feb29.status, 3);
  EXPECT_EQ(look::day_after(20231231), 20240101);
  EXPECT_EQ(look::day_after(20240228), 20240229);
  EXPECT_EQ(look::day_after(21000228), 21000301);
  EXPECT_FALSE(look::is_calendar_date(20254016));
  EXPECT_TRUE(look::is_calendar_date(20000229));
}

TEST(AsItLooksReader, WorkedExampleOfTheReport) {
  // WORK 15, NOWK 4, EXWK 2, 休暇 1, 出社 10 over 30 days.
  std::string text = "YEAR=2023\nJUN\n";
  const char* codes[30];
  for (int d = 0; d < 30; ++d) codes[d] = d < 15 ? "WORK" : d < 19 ? "NOWK" : d < 21 ? "EXWK" : d < 22 ? "休暇" : "";
  for (int d = 0; d < 30; ++d) {
    text += two_digits(d + 1) + (*codes[d] ? std::string(" ") + codes[d] : std::string()) + "\n";
    if (d < 10) text += "   出社\n";
  }
  look::Expectation e = look::expect(testing_support::cp932(text), 20230601, 20230630);
  std::string out = look::from_cp932(e.out);
  EXPECT_NE(out.find("勤務日数=17 不稼働日数=4 有給休暇=1 休日勤務=2 合計=20\n"
                     "稼働率=(17+1)/20= 90.00% 基準稼働率(3/5)= 60.00% 残余不稼働日数=  6.00\n"
                     "経過日数=30 出社(交通費支給)日数=10 臨時休業=0\n"),
            std::string::npos)
      << out;
}

// ---------------------------------------------------------------------------------
// The reproductions of issue 46, each as a user meets it. They assert what the user must
// see: a line on standard error that names the line or the dates, and the standard
// output and status the documented design fixes (the reader's reading as it stands).

struct Reproduction {
  Reproduction(std::string n, std::vector<std::string> l, std::string a, std::vector<std::string> told,
               std::string f = "", bool c = false)
      : name(std::move(n)), lines(std::move(l)), argument(std::move(a)), names(std::move(told)), file(std::move(f)),
        check(c) {}
  std::string name;
  std::vector<std::string> lines;  // UTF-8; saved as CP932 with line feeds
  std::string argument;            // START,END
  // Standard error names one of these; "@N" stands for "SCHEDULE.txt:N" (a line).
  std::vector<std::string> names;
  std::string file;                // a file to use instead of lines
  bool check = false;              // rostrix --check instead of a run
  std::string locale = "C";
  std::function<void(const Result&)> also;  // more to see
  bool design_output = true;             // standard output and status as the design's
};

void PrintTo(const Reproduction& row, std::ostream* out) { *out << row.name; }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> day_lines(int y, int m, int from, int to) {
  std::vector<std::string> lines;
  days(y, m, from, to, &lines);
  return lines;
}

// Every line within 80 columns, in the characters it was written in.
void fits_80_columns(const std::string& what, const std::string& bytes) {
  for (const std::string& line : lines_of(readable(bytes)))
    EXPECT_LE(columns(line), 80u) << what << " line of " << columns(line) << " columns: " << line;
}

// The two lines an issue-46 user met first in April-May 2025, 16th to 15th.
const std::vector<std::string> kAprilHead = {"YEAR=2025", "APR"};

std::vector<Reproduction> reproductions() {
  std::vector<Reproduction> rows;
  // List 1: a date out of place switches the account off or erases it.
  rows.push_back({"ForwardDatedLineMidRange",
                  kAprilHead + day_lines(2025, 4, 16, 30) + std::vector<std::string>{"MAY"} + day_lines(2025, 5, 1, 5) +
                      std::vector<std::string>{"25 NOWK plan: a day off"} + day_lines(2025, 5, 6, 8) +
                      std::vector<std::string>{"09 休暇\t通院"} + day_lines(2025, 5, 10, 15),
                  "20250416,20250515", {"@24", "20250525"}});
  rows.push_back({"ForwardDatedMarkerTypedForTodays",
                  kAprilHead + day_lines(2025, 4, 16, 30) + std::vector<std::string>{"MAY"} + day_lines(2025, 5, 1, 5) +
                      std::vector<std::string>{"25 出社"} + day_lines(2025, 5, 6, 15),
                  "20250416,20250515", {"@24", "20250525"}});
  rows.push_back({"OneDigitSlipMakesAContinuationADayBeforeStart",
                  kAprilHead + day_lines(2025, 4, 16, 21) + std::vector<std::string>{"1  出社"} + day_lines(2025, 4, 22, 30) +
                      std::vector<std::string>{"MAY"} + day_lines(2025, 5, 1, 15),
                  "20250416,20250515", {"@9", "20250401"}});
  rows.push_back({"DayBeforeStartAfterASlipKeepsTheSlipTold",
                  kAprilHead + day_lines(2025, 4, 16, 20) + std::vector<std::string>{"  出社", "02 出社"} +
                      day_lines(2025, 4, 21, 30) + std::vector<std::string>{"MAY"} + day_lines(2025, 5, 1, 15),
                  "20250416,20250515", {"@8", "@9", "20250402"}});
  // List 2: the layout's blind spots.
  rows.push_back({"LostLineEndBeforeAContinuation",
                  kAprilHead + day_lines(2025, 4, 16, 30) + std::vector<std::string>{"MAY", "01 WORK", "02 WORK   出社"} +
                      day_lines(2025, 5, 3, 15),
                  "20250416,20250515", {"@20"}});
  rows.push_back({"DuplicatedMarkerLineGivesMoreOfficeDaysThanDays",
                  {"YEAR=2025", "MAY", "01 WORK", "   出社", "   出社", "02 WORK", "   出社"},
                  "20250501,20250502", {"@5", "20250501"}});
  rows.push_back({"CheckNamesTheLostLineEnd",
                  kAprilHead + day_lines(2025, 4, 16, 30) + std::vector<std::string>{"MAY", "01 WORK", "02 WORK   出社"} +
                      day_lines(2025, 5, 3, 15),
                  "--check", {"@20"}, "", true});
  rows.push_back({"CheckNamesTheDuplicatedMarker",
                  {"YEAR=2025", "MAY", "01 WORK", "   出社", "   出社", "02 WORK", "   出社"},
                  "--check", {"@5"}, "", true});
  // List 3: dates that are no dates.
  std::string sample = testing_support::read_file(EXAMPLES_DIR "/SCHEDULE.txt");
  rows.push_back({"StartThatIsNoDate", {}, "20254016,20260315", {"20254016"}, sample});
  rows.push_back({"EndThatIsNoDate", {}, "20250416,20260351", {"20260351"}, sample});
  rows.push_back({"StartInMonth13", {}, "20251301,20260315", {"20251301"}, sample});
  Reproduction year{"YearLineWithABlankAfterTheEqualsSign",
                    std::vector<std::string>{"YEAR= 2023", "APR"} + day_lines(2023, 4, 1, 30),
                    "20230401,20230430", {"@1", "YEAR= 2023"}};
  year.also = [](const Result& run) {
    EXPECT_FALSE(std::regex_search(run.err, std::regex("(^|[^0-9])[0-9]{7}([^0-9]|$)")))
        << "a date of seven digits on standard error:\n" << run.err;
  };
  rows.push_back(year);
  // List 6: smaller.
  Reproduction long_line{"OneLongLineIsOneFinding",
                         kAprilHead + day_lines(2025, 4, 16, 30) + std::vector<std::string>{"MAY"} + day_lines(2025, 5, 1, 4) +
                             std::vector<std::string>{"05 WORK " + std::string(100000, 'x')} + day_lines(2025, 5, 6, 15),
                         "20250416,20250515", {"@23"}};
  long_line.also = [](const Result& run) {
    EXPECT_FALSE(std::regex_search(run.err, std::regex("[1-9][0-9]* more"))) << "one line counted as many:\n" << run.err;
  };
  rows.push_back(long_line);
  // UTF-16 without a byte-order mark, as Notepad saves "Unicode" after the mark is
  // lost, beginning with a title: the cause is what is said first.
  std::string utf16 = iconv_to("UTF-16LE", "勤務予定表\r\nYEAR=2025\r\nAPR\r\n" + days(2025, 4, 1, 30));
  for (bool check : {false, true}) {
    Reproduction no_mark{check ? "CheckNamesUtf16WithoutAMarkFirst" : "Utf16WithoutAMarkIsNamedFirst", {},
                         check ? "--check" : "20250401,20250430", {"UTF-16"}, utf16, check};
    no_mark.also = [check](const Result& run) {
      const std::string& told = check ? run.out : run.err;
      EXPECT_NE(told.substr(0, told.find('\n')).find("UTF-16"), std::string::npos)
          << "the cause is not the first thing said:\n" << readable(told);
    };
    rows.push_back(no_mark);
  }
  // A month header left out: the dates after it go back, and what is said should
  // point at the header, not only at the date order.
  rows.push_back({"CheckSuggestsAMissingMonthHeader", kAprilHead + day_lines(2025, 4, 1, 30) + day_lines(2025, 5, 1, 5),
                  "--check", {"month", "MAY", "header"}, "", true});
  // Lines within 80 columns with large line numbers, in English and in Japanese: a
  // slip at line 1,000,004 and 99,999 more after it.
  std::string many(2000000, '#');
  for (std::size_t k = 1; k < many.size(); k += 2) many[k] = '\n';
  std::string slips;
  for (int k = 0; k < 100000; ++k) slips += "01  WORK\n";
  for (const char* locale : {"C", "ja_JP.UTF-8"}) {
    std::string language = locale[0] == 'C' ? "InEnglish" : "InJapanese";
    Reproduction wide{"StandardErrorFitsEightyColumnsAtLine1000004" + language, {}, "20250401,20250402", {"@1000004"},
                      testing_support::cp932("YEAR=2025\nAPR\n01 WORK\n") + many + slips + "02 WORK\n"};
    wide.locale = locale;
    wide.design_output = false;  // the point is the width; the file is large
    wide.also = [](const Result& run) { fits_80_columns("standard error", run.err); };
    rows.push_back(wide);
    Reproduction check{"CheckFitsEightyColumns" + language,
                       kAprilHead + std::vector<std::string>{"01  WORK", "02 WORK\t通院", "  出社", "03 ＷＯＲＫ", "04 work",
                                                              "05 WORK   出社", "5 WORK", "06\tWORK",
                                                              "07 WORK", "08 WORK"},
                       "--check", {"@3"}, "", true};
    check.locale = locale;
    check.also = [](const Result& run) { fits_80_columns("--check", run.out); };
    rows.push_back(check);
  }
  return rows;
}

class Issue46 : public testing::TestWithParam<Reproduction> {};

TEST_P(Issue46, UserIsTold) {
  prepare_environment();
  const Reproduction& row = GetParam();
  std::string file = row.file;
  if (file.empty()) {
    std::string text;
    for (auto& l : row.lines) text += l + "\n";
    file = testing_support::cp932(text);
  }
  TempDir folder;
  setenv("LC_ALL", row.locale.c_str(), 1);
  Result run = rostrix(folder.path(), file, row.argument);
  setenv("LC_ALL", "C", 1);
  std::string told = row.check ? run.out : run.err;
  bool named = false;
  for (auto& n : row.names)
    named = named || told.find(n[0] == '@' ? "SCHEDULE.txt:" + n.substr(1) + ":" : n) != std::string::npos;
  std::string names;
  for (auto& n : row.names) names += " \"" + n + "\"";
  if (row.check) {
    EXPECT_EQ(run.status, 1) << "rostrix --check finds nothing at fault";
    EXPECT_TRUE(named) << "rostrix --check names none of" << names << ":\n" << readable(run.out);
  } else {
    EXPECT_FALSE(run.err.empty()) << "nothing on standard error";
    EXPECT_TRUE(named) << "standard error names none of" << names << ":\n" << readable(run.err);
  }
  if (!row.check && row.design_output) {
    std::size_t comma = row.argument.find(',');
    look::Expectation e = look::expect(file, std::atoi(row.argument.c_str()), std::atoi(row.argument.c_str() + comma + 1));
    EXPECT_EQ(readable(run.out), readable(e.out)) << "standard output is not the design's";
    EXPECT_EQ(run.status, e.status) << "the status is not the design's (" << e.end << ")";
  }
  if (row.also) row.also(run);
}

INSTANTIATE_TEST_SUITE_P(Reproductions, Issue46, testing::ValuesIn(reproductions()),
                         [](const testing::TestParamInfo<Reproduction>& p) { return p.param.name; });

}  // namespace
