// The reader "as it looks": see schedule_as_it_looks.h. Plain and small on purpose; it
// shares nothing with rostrix's code.
#include "support/schedule_as_it_looks.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace as_it_looks {
namespace {

constexpr char32_t kNoChar = 0xFFFD;  // what an editor shows for a byte that is no character

// ---------------------------------------------------------------------------------
// Characters

std::u32string utf8_decode(const std::string& s, bool* valid) {
  std::u32string out;
  bool ok = true;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0, least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, least = 0x10000;
    }
    bool good = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; good && k < len; ++k) {
      unsigned c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) good = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (good && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    if (!good) {
      out += kNoChar;
      ok = false;
      ++i;
      continue;
    }
    out += cp;
    i += len;
  }
  if (valid) *valid = ok;
  return out;
}

std::string utf8_encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    auto put = [&](unsigned v) { out += static_cast<char>(v); };
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3F)), put(0x80 | ((c >> 6) & 0x3F)),
          put(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Code page 932 as the C library knows it: every double-byte pair looked up once.
struct Cp932Table {
  std::vector<char32_t> pair_to_char = std::vector<char32_t>(65536, 0);  // lead << 8 | trail; 0: none
  std::vector<std::uint16_t> char_to_bytes = std::vector<std::uint16_t>(65536, 0);  // of the BMP; 0: none
  Cp932Table() {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    auto is_lead = [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_lead(lead)) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char outb[8] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(outb);
        std::size_t il = 2, ol = sizeof outb;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || ol != 4) continue;
        char32_t c = static_cast<char32_t>(outb[0] | (outb[1] << 8) | (outb[2] << 16) | (outb[3] << 24));
        pair_to_char[(lead << 8) | trail] = c;
        if (c < 0x10000 && c >= 0x80 && !char_to_bytes[c]) char_to_bytes[c] = static_cast<std::uint16_t>((lead << 8) | trail);
      }
    }
    iconv_close(cd);
    for (unsigned b = 0xA1; b <= 0xDF; ++b) char_to_bytes[0xFF61 + (b - 0xA1)] = static_cast<std::uint16_t>(b);
  }
};
const Cp932Table& cp932_table() {
  static const Cp932Table table;
  return table;
}

std::u32string cp932_decode(const std::string& s, bool* valid) {
  const Cp932Table& t = cp932_table();
  std::u32string out;
  bool ok = true;
  for (std::size_t i = 0; i < s.size();) {
    unsigned b = static_cast<unsigned char>(s[i]);
    char32_t pair = i + 1 < s.size() ? t.pair_to_char[(b << 8) | static_cast<unsigned char>(s[i + 1])] : 0;
    if (b < 0x80) {
      out += static_cast<char32_t>(b);
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {
      out += static_cast<char32_t>(0xFF61 + (b - 0xA1));
      ++i;
    } else if (pair) {
      out += pair;
      i += 2;
    } else {
      out += kNoChar;
      ok = false;
      ++i;
    }
  }
  if (valid) *valid = ok;
  return out;
}

// Whether code page 932 has the character (ASCII and control bytes included).
bool in_cp932(char32_t c) { return c < 0x80 || (c < 0x10000 && cp932_table().char_to_bytes[c] != 0); }

std::string cp932_encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    unsigned b = c < 0x80 ? c : c < 0x10000 ? cp932_table().char_to_bytes[c] : 0;
    if (c < 0x80) {
      out += static_cast<char>(b);
    } else if (b == 0) {
      out += '?';
    } else {
      if (b > 0xFF) out += static_cast<char>(b >> 8);
      out += static_cast<char>(b & 0xFF);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------
// The calendar: days counted from 1970-01-01, after Howard Hinnant's way of counting
// whole eras of 400 years, written here afresh.

long days_from_civil(long y, long m, long d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(long z, long* y, long* m, long* d) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

bool leap_year(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long month_length(long y, long m) {
  static const long lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : lengths[m - 1];
}

// The documented calendar check of a date in the tally: a year before 1900, a month
// outside 1-12, a day outside 1-31, or 29-31 February of a common year ends the run
// with a message on standard output. Any other date is the day of its month's first
// day plus the day number less one, so 31 April is 1 May.
struct CalendarDay {
  bool rejected = false;
  std::string message;
  long serial = 0;  // days from 1970-01-01
};

CalendarDay calendar_day(int date) {
  CalendarDay r;
  double year = std::floor(date * 0.0001);
  double month = std::floor((date - year * 10000) * 0.01);
  double day = std::floor(date - year * 10000 - month * 100);
  char text[96];
  if (year < 1900) {
    std::snprintf(text, sizeof text, "calcdayx ---> yy error %lf\n", year);
  } else if (month > 12 || month < 1) {
    std::snprintf(text, sizeof text, "calcdayx ---> mm error %lf\n", month);
  } else if (day > 31 || day < 1) {
    std::snprintf(text, sizeof text, "calcdayx ---> dd error %lf\n", day);
  } else if (!leap_year(static_cast<long>(year)) && month == 2 && day > 28) {
    std::snprintf(text, sizeof text, "calcdayx error leap year february dd=%lf\n", day);
  } else {
    r.serial = days_from_civil(static_cast<long>(year), static_cast<long>(month), 1) +
               static_cast<long>(day) - 1;
    return r;
  }
  r.rejected = true;
  r.message = text;
  return r;
}

int yyyymmdd(long serial) {
  long y, m, d;
  civil_from_days(serial, &y, &m, &d);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

// ---------------------------------------------------------------------------------
// The layout, byte by byte on the code-page-932 form of what is on the page, as
// documented: the fields sit at fixed byte offsets.

const char* const kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The six codes; the first four are status codes, the last two markers.
const char* const kCodeText[6] = {"WORK", "NOWK", "EXWK", "休暇", "臨休", "出社"};
const char* const kDayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
enum { kWork, kNowk, kExwk, kLeave, kClosure, kOffice };

const std::string& code_bytes(int i) {
  static const std::vector<std::string> bytes = [] {
    std::vector<std::string> v;
    for (const char* c : kCodeText) v.push_back(to_cp932(c));
    return v;
  }();
  return bytes[static_cast<std::size_t>(i)];
}

int code_index(const std::string& four_bytes) {
  for (int i = 0; i < 6; ++i)
    if (four_bytes == code_bytes(i)) return i;
  return -1;
}

// A number field as the C library reads one: white space, a sign, digits.
int field_number(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool minus = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) minus = field[i++] == '-';
  long v = 0;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') v = v * 10 + (field[i++] - '0');
  return static_cast<int>(minus ? -v : v);
}

enum class Kind { Ignored, FirstYear, Year, Month, Day, Continuation, DayBelow1, DayAbove31 };

struct Reading {
  Kind kind = Kind::Ignored;
  int date = 0;
  int code = -1;  // one of the six, counted; -1 none
};

struct ReaderState {
  bool year_seen = false, month_seen = false, date_set = false;
  int year = 0, month = 0, date = 0;
};

// One line as read: its bytes with its line feed, if it has one.
Reading read_line(std::string line, ReaderState& st) {
  // The line is a C string: it ends at a zero byte.
  std::size_t zero = line.find('\0');
  if (zero != std::string::npos) line.resize(zero);
  auto at = [&](std::size_t i) -> int {
    return i < line.size() ? static_cast<unsigned char>(line[i]) : -1;
  };
  auto starts = [&](const char* p) { return line.compare(0, std::char_traits<char>::length(p), p) == 0; };
  auto code_of = [&]() {
    bool flag = at(7) == ' ' || at(7) == '\n';
    return flag && line.size() >= 7 ? code_index(line.substr(3, 4)) : -1;
  };
  Reading r;
  if (!st.year_seen) {
    if (!starts("YEAR=")) return r;
    st.year = field_number(line.substr(5, 4));
    st.year_seen = true;
    r.kind = Kind::FirstYear;
    return r;
  }
  if (starts("YEAR=")) {
    st.year = field_number(line.substr(5, 4));
    r.kind = Kind::Year;
    return r;
  }
  for (int m = 0; m < 12; ++m) {
    if (!starts(kMonthNames[m])) continue;
    if (at(3) == ' ' || at(3) == '\n' || at(3) == '-') {
      st.month = m + 1;
      st.month_seen = true;
      r.kind = Kind::Month;
    }
    return r;
  }
  if (!st.month_seen) return r;
  if (starts("   ")) {
    if (!st.date_set) return r;
    r.kind = Kind::Continuation;
    r.date = st.date;
    r.code = code_of();
    return r;
  }
  if (line.size() < 3 || (at(2) != ' ' && at(2) != '\n')) return r;
  if (starts("\x81\x40") || starts("  ")) return r;
  int day = field_number(line.substr(0, 2));
  if (day < 1) {
    r.kind = Kind::DayBelow1;
    return r;
  }
  if (day > 31) {
    r.kind = Kind::DayAbove31;
    return r;
  }
  st.date = st.year * 10000 + st.month * 100 + day;
  st.date_set = true;
  r.kind = Kind::Day;
  r.date = st.date;
  r.code = code_of();
  return r;
}

// ---------------------------------------------------------------------------------
// The page: lines of characters as decoded.

struct PageLine {
  std::u32string text;  // without its line feed; carriage returns kept
  bool line_end = true;
  std::vector<std::u32string> other_readings;  // the line in another encoding
};
using Page = std::vector<PageLine>;

bool invisible_at_start(char32_t c) { return c == 0xFEFF || c == 0x200B; }

std::u32string drop_invisible_start(std::u32string t) {
  std::size_t i = 0;
  while (i < t.size() && invisible_at_start(t[i])) ++i;
  return t.substr(i);
}

// The CP932 form of a line holds one of the six codes at offsets 3-6.
bool holds_code(const std::u32string& line) {
  std::string b = cp932_encode(line);
  return b.size() >= 7 && code_index(b.substr(3, 4)) >= 0;
}

std::size_t count_no_char(const std::u32string& s) {
  std::size_t n = 0;
  for (char32_t c : s) n += c == kNoChar;
  return n;
}

Page decode(const std::string& bytes) {
  Page page;
  auto starts = [&](const char* p, std::size_t n) { return bytes.compare(0, n, p, n) == 0; };
  if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
    bool little = bytes[0] == '\xFF';
    std::u32string all;
    std::size_t i = 2;
    auto unit = [&](std::size_t k) -> unsigned {
      unsigned a = static_cast<unsigned char>(bytes[k]), b = static_cast<unsigned char>(bytes[k + 1]);
      return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    while (i + 1 < bytes.size()) {
      unsigned u = unit(i);
      i += 2;
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size() && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
        all += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (unit(i) - 0xDC00));
        i += 2;
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        all += kNoChar;
      } else {
        all += static_cast<char32_t>(u);
      }
    }
    if (i < bytes.size()) all += kNoChar;  // half a unit at the end
    std::size_t from = 0;
    while (from < all.size()) {
      std::size_t lf = all.find(U'\n', from);
      PageLine line;
      line.text = drop_invisible_start(all.substr(from, lf == std::u32string::npos ? lf : lf - from));
      line.line_end = lf != std::u32string::npos;
      page.push_back(line);
      from = lf == std::u32string::npos ? all.size() : lf + 1;
    }
    return page;
  }
  bool utf8_mark = starts("\xEF\xBB\xBF", 3);
  std::vector<std::pair<std::string, bool>> raw;  // bytes, ended by a line feed
  std::size_t from = utf8_mark ? 3 : 0;
  while (from < bytes.size()) {
    std::size_t lf = bytes.find('\n', from);
    raw.emplace_back(bytes.substr(from, lf == std::string::npos ? lf : lf - from), lf != std::string::npos);
    from = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  bool all_utf8 = true;
  for (auto& r : raw) {
    bool ok;
    utf8_decode(r.first, &ok);
    all_utf8 = all_utf8 && ok;
  }
  bool known_utf8 = utf8_mark || all_utf8;
  for (auto& r : raw) {
    bool u_ok, c_ok;
    std::u32string u = drop_invisible_start(utf8_decode(r.first, &u_ok));
    std::u32string c = drop_invisible_start(cp932_decode(r.first, &c_ok));
    // The readings an editor may show, the likeliest first.
    std::vector<std::u32string> readings;
    if (known_utf8) {
      readings.push_back(u);
      if (!u_ok) readings.push_back(c);
    } else if (u_ok || c_ok) {
      if (u_ok) readings.push_back(u);
      if (c_ok) readings.push_back(c);
    } else if (count_no_char(c) < count_no_char(u)) {
      readings = {c, u};
    } else {
      readings = {u, c};
    }
    if (readings.size() == 2 && readings[0] == readings[1]) readings.pop_back();
    // The writer saw the reading that holds a code: when just one does, it is the line.
    std::vector<std::u32string> with_code;
    for (auto& t : readings)
      if (holds_code(t)) with_code.push_back(t);
    PageLine line;
    line.line_end = r.second;
    if (with_code.size() == 1) {
      line.text = with_code[0];
    } else {
      line.text = readings[0];
      line.other_readings.assign(readings.begin() + 1, readings.end());
    }
    page.push_back(line);
  }
  return page;
}

// ---------------------------------------------------------------------------------
// The tally, as documented, over the CP932 form of a page.

struct Outcome {
  std::string out;
  int status = 0;
  std::string end;
  bool operator==(const Outcome& o) const { return out == o.out && status == o.status; }
};

struct LineNote {
  std::size_t page_line;
  Reading reading;
};

std::string utf8_of(const std::string& cp932_bytes) { return utf8_encode(cp932_decode(cp932_bytes, nullptr)); }

// The lines the documented reader meets: carriage returns dropped, the text ended at
// a 0x1A byte, at most 9,999 bytes a read. Each keeps the page line it came from.
std::vector<std::pair<std::string, std::size_t>> lines_read(const Page& page) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  for (std::size_t i = 0; i < page.size(); ++i) {
    std::string b = cp932_encode(page[i].text);
    if (page[i].line_end) b += '\n';
    std::string kept;
    for (char ch : b)
      if (ch != '\r') kept += ch;
    std::size_t eof = kept.find('\x1A');
    bool last = eof != std::string::npos;
    if (last) kept.resize(eof);
    std::size_t from = 0;
    while (from < kept.size()) {
      std::size_t lf = kept.find('\n', from);
      std::size_t stop = lf == std::string::npos ? kept.size() : lf + 1;
      for (std::size_t p = from; p < stop; p += 9999) lines.emplace_back(kept.substr(p, std::min<std::size_t>(9999, stop - p)), i);
      from = stop;
    }
    if (last) break;
  }
  return lines;
}

Outcome tally(const Page& page, int start, int end, std::vector<LineNote>* notes = nullptr) {
  Outcome o;
  ReaderState st;
  long counts[6] = {};
  long elapsed = 0, statuses = 0;
  bool first = true, stopped = false;
  int previous = 0;
  auto stop = [&](int status, const std::string& why) {
    o.status = status;
    o.end = why;
    stopped = true;
  };
  auto day = [&](int d, int code) {
    if (d < start || d > end) return;
    if (first) {
      first = false;
      ++elapsed;
      statuses = 0;
    } else if (d != previous) {
      CalendarDay p = calendar_day(previous);
      if (p.rejected) {
        o.out += p.message;
        return stop(3, "the calendar rejects " + std::to_string(previous));
      }
      if (yyyymmdd(p.serial + 1) != d)
        return stop(1, "gap: " + std::to_string(previous) + " then " + std::to_string(d));
      ++elapsed;
      statuses = 0;
    }
    if (code >= 0) {
      ++counts[code];
      if (code <= kLeave) ++statuses;
      if (statuses > 1) return stop(1, "two status codes on " + std::to_string(d));
      CalendarDay c = calendar_day(d);
      if (c.rejected) {
        o.out += c.message;
        return stop(3, "the calendar rejects " + std::to_string(d));
      }
      char text[64];
      std::snprintf(text, sizeof text, "%8d %s ", d, kDayNames[((c.serial % 7) + 11) % 7]);
      o.out += text + code_bytes(code) + "\n";
    }
    previous = d;
  };
  for (auto& [line, page_line] : lines_read(page)) {
    Reading r = read_line(line, st);
    if (notes) notes->push_back({page_line, r});
    if (stopped) continue;  // the notes go on to the end; the run does not
    switch (r.kind) {
      case Kind::FirstYear:
        if (start / 10000 < st.year) stop(1, "the file's year " + std::to_string(st.year) + " is after START's");
        break;
      case Kind::DayBelow1:
      case Kind::DayAbove31:
        stop(1, "day number out of 1-31: " + utf8_of(line));
        break;
      case Kind::Day:
      case Kind::Continuation:
        day(r.date, r.code);
        break;
      default:
        break;
    }
  }
  if (stopped) return o;
  if (first) {
    o.status = 1;
    o.end = "no day in range";
    return o;
  }
  long worked = counts[kWork] + counts[kExwk];
  long total = counts[kWork] + counts[kNowk] + counts[kLeave];
  double rate = total ? static_cast<double>(worked + counts[kLeave]) / static_cast<double>(total) : 0.0;
  double rest = total && rate > 0.6 ? (rate - 0.6) * static_cast<double>(total) : 0.0;
  char text[512];
  std::snprintf(text, sizeof text,
                "勤務日数=%ld 不稼働日数=%ld 有給休暇=%ld 休日勤務=%ld 合計=%ld\n"
                "稼働率=(%ld+%ld)/%ld=%6.2f%% 基準稼働率(3/5)=%6.2f%% 残余不稼働日数=%6.2f\n"
                "経過日数=%ld 出社(交通費支給)日数=%ld 臨時休業=%ld\n",
                worked, counts[kNowk], counts[kLeave], counts[kExwk], total, worked,
                counts[kLeave], total, rate * 100, 60.0, rest, elapsed, counts[kOffice],
                counts[kClosure]);
  o.out += to_cp932(text);
  o.end = "report";
  return o;
}

// ---------------------------------------------------------------------------------
// Where the page does not say one thing: other readings of a line.

struct OtherReading {
  std::size_t line;          // page line
  std::u32string text;       // what it may be instead (a line feed splits it; empty: a remark)
  std::string why;
  bool add_line_end = false;  // the file's last line, with its line end
};

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
char32_t halfwidth(char32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFEE0 : c; }

const std::u32string& code_chars(int i) {
  static const std::vector<std::u32string> chars = [] {
    std::vector<std::u32string> v;
    for (const char* c : kCodeText) v.push_back(utf8_decode(c, nullptr));
    return v;
  }();
  return chars[static_cast<std::size_t>(i)];
}

// The code written at t[at], exactly (loose: in any case, half- or full-width).
int code_at(const std::u32string& t, std::size_t at, bool loose, std::size_t* length) {
  for (int i = 0; i < 6; ++i) {
    const std::u32string& c = code_chars(i);
    if (at + c.size() > t.size()) continue;
    bool same = true;
    for (std::size_t k = 0; same && k < c.size(); ++k) {
      char32_t x = t[at + k];
      if (loose) {
        x = halfwidth(x);
        if (x >= U'a' && x <= U'z') x -= 32;
      }
      same = x == c[k];
    }
    if (same) {
      *length = c.size();
      return i;
    }
  }
  return -1;
}

// A code followed by a blank or the line's end.
bool code_word_at(const std::u32string& t, std::size_t at, std::size_t* length) {
  return code_at(t, at, false, length) >= 0 && (at + *length == t.size() || blank(t[at + *length]));
}

// The line written as the layout has it, when it is a day line or a continuation line
// whose blanks, digits or code are not as the layout writes them.
std::optional<std::u32string> tidied(const std::u32string& t) {
  std::size_t i = 0;
  while (i < t.size() && blank(t[i])) ++i;
  bool indented = i > 0;
  std::u32string day;
  while (i < t.size() && day.size() < 2 && digit(halfwidth(t[i]))) day += halfwidth(t[i++]);
  if (day.empty() && !indented) return std::nullopt;
  if (!day.empty()) {
    if (i < t.size() && digit(halfwidth(t[i]))) return std::nullopt;
    std::size_t was = i;
    while (i < t.size() && blank(t[i])) ++i;
    if (i == was) return std::nullopt;
  }
  std::size_t length;
  int code = code_at(t, i, true, &length);
  if (code < 0) return std::nullopt;
  std::size_t after = i + length;
  if (after < t.size() && !blank(t[after])) return std::nullopt;
  std::u32string out = day.empty() ? U"   " : (day.size() == 1 ? U"0" + day : day) + U" ";
  out += code_chars(code);
  if (after < t.size()) out += U" " + t.substr(after + 1);
  return out;
}

// A line end that seems lost: a day line or a continuation line whose code runs on
// into more text, or whose remark begins another line (a code, three blanks and a
// code, or a day number and a code).
std::optional<std::u32string> split_lost_line_end(const std::u32string& t) {
  std::size_t length;
  if (t.size() < 4 || code_at(t, 3, false, &length) < 0) return std::nullopt;
  std::size_t after = 3 + length;
  if (after == t.size()) return std::nullopt;
  if (!blank(t[after])) return t.substr(0, after) + U"\n" + t.substr(after);
  std::u32string rest = t.substr(after + 1);
  std::size_t k = 0;
  while (k < rest.size() && rest[k] == U' ') ++k;
  if (code_word_at(rest, k, &length)) return t.substr(0, after) + U"\n   " + rest.substr(k);
  for (k = 0; k < rest.size(); ++k) {
    bool continuation = rest.compare(k, 3, U"   ") == 0 && code_word_at(rest, k + 3, &length);
    bool day_line = k + 3 < rest.size() && digit(rest[k]) && digit(rest[k + 1]) && rest[k + 2] == U' ' &&
                    (k == 0 || !digit(rest[k - 1])) && code_word_at(rest, k + 3, &length);
    if (continuation || day_line) return t.substr(0, after + 1 + k) + U"\n" + rest.substr(k);
  }
  return std::nullopt;
}

// A digit at the start of a continuation line: "1  出社", " 1 出社".
std::optional<std::u32string> stray_digit(const std::u32string& t) {
  std::size_t length;
  if (t.size() < 4 || !code_word_at(t, 3, &length)) return std::nullopt;
  int digits = 0, blanks = 0;
  for (std::size_t k = 0; k < 3; ++k) digits += digit(t[k]), blanks += t[k] == U' ';
  if (digits != 1 || blanks != 2) return std::nullopt;
  return U"   " + t.substr(3);
}

// A year line whose year is not four digits right after "YEAR=".
std::optional<std::u32string> tidied_year(const std::u32string& t) {
  if (t.compare(0, 5, U"YEAR=") != 0) return std::nullopt;
  std::size_t i = 5;
  while (i < t.size() && blank(t[i])) ++i;
  std::u32string year;
  while (i < t.size() && digit(halfwidth(t[i]))) year += halfwidth(t[i++]);
  if (year.size() != 4) return std::nullopt;
  std::u32string out = U"YEAR=" + year + t.substr(i);
  if (out == t) return std::nullopt;
  return out;
}

std::string shown_line(const std::u32string& t) {
  std::u32string s;
  for (char32_t c : t) {
    if (c == U'\t') s += U"<TAB>";
    else if (c == U'\r') s += U"<CR>";
    else if (c == U'\n') s += U"<LF>";
    else if (c == 0) s += U"<NUL>";
    else if (c == 0x3000) s += U"<全角空白>";
    else if (c == kNoChar) s += U"<?>";
    else if (c == 0x1A) s += U"<1A>";
    else if (c < 0x20 || c == 0x7F) s += U"<^" + std::u32string(1, c ^ 0x40) + U">";
    else if (c == 0xFEFF) s += U"<BOM>";
    else s += c;
  }
  return utf8_encode(s);
}

// first_in, last_in: the notes of the range's first and last day records.
std::vector<OtherReading> other_readings(const Page& page, const std::vector<LineNote>& notes, std::size_t first_in,
                                         std::size_t last_in) {
  std::vector<OtherReading> others;
  auto add = [&](std::size_t line, std::u32string text, std::string why) {
    others.push_back({line, std::move(text), std::move(why)});
  };
  for (std::size_t i = 0; i < page.size(); ++i) {
    const std::u32string& t = page[i].text;
    for (auto& r : page[i].other_readings) add(i, r, "bytes that are other characters in another encoding");
    // A carriage return without its line feed: many editors show a line end.
    std::u32string broken = t;
    bool lone_cr = false;
    for (std::size_t k = 0; k < broken.size(); ++k) {
      if (broken[k] != U'\r' || (k + 1 == broken.size() && page[i].line_end)) continue;
      broken[k] = U'\n';
      lone_cr = true;
    }
    if (lone_cr) add(i, broken, "a carriage return without its line feed");
    std::u32string plain;  // what the rules below look at: the line as its own
    for (char32_t c : t)
      if (c != U'\r') plain += c;
    // A byte that is no character, a zero byte, a character code page 932 lacks,
    // where the fields are (in the first bytes of the line's CP932 form).
    std::string form = cp932_encode(plain);
    std::size_t fields = 8;  // a day line or a continuation line: bytes 0-7
    if (form.compare(0, 5, "YEAR=") == 0) fields = 9;
    for (const char* m : kMonthNames)
      if (form.compare(0, 3, m) == 0 && (form.size() == 3 || form[3] == ' ' || form[3] == '-')) fields = 4;
    std::size_t offset = 0;
    for (std::size_t k = 0; k < plain.size() && offset < fields; ++k) {
      if (plain[k] == kNoChar || plain[k] == 0 || !in_cp932(plain[k])) {
        add(i, U"", "a byte that is no character where the fields are");
        break;
      }
      offset += cp932_encode(plain.substr(k, 1)).size();
    }
    if (auto x = tidied(plain); x && *x != plain) add(i, *x, "blanks, digits or a code not as the layout writes them");
    if (auto x = stray_digit(plain)) add(i, *x, "a digit before a continuation line's code");
    if (auto x = split_lost_line_end(plain)) add(i, *x, "a code after a line's own code: a line end lost?");
    if (auto x = tidied_year(plain)) add(i, *x, "a year not four digits right after YEAR=");
  }
  // Dates out of place among the range's days: a day line dated before the day line
  // above it, or after the day that follows it while the file then goes on from that
  // day (a date typed for another, a note for a later day); either may be meant for
  // the day it stands at.
  std::vector<std::size_t> day_lines;  // their notes
  for (std::size_t k = 0; k < notes.size(); ++k)
    if (notes[k].reading.kind == Kind::Day) day_lines.push_back(k);
  for (std::size_t k = 1; k < day_lines.size(); ++k) {
    const LineNote& n = notes[day_lines[k]];
    int before = notes[day_lines[k - 1]].reading.date, d = n.reading.date;
    CalendarDay p = calendar_day(before);
    if (p.rejected || d == before) continue;
    int next = yyyymmdd(p.serial + 1);
    bool back = d < before;
    bool ahead_and_back = d > next && k + 1 < day_lines.size() && notes[day_lines[k + 1]].reading.date <= next;
    bool among_the_range = first_in < notes.size() && day_lines[k] > first_in && day_lines[k] < last_in;
    const std::u32string& t = page[n.page_line].text;
    if ((back || ahead_and_back) && among_the_range && t.size() > 3)
      add(n.page_line, U"   " + t.substr(3), "a day line out of date order");
  }
  // A marker given twice for one day.
  std::set<std::pair<int, int>> markers;
  for (auto& n : notes) {
    if ((n.reading.kind == Kind::Day || n.reading.kind == Kind::Continuation) && n.reading.code >= kClosure) {
      if (!markers.insert({n.reading.date, n.reading.code}).second)
        add(n.page_line, U"", "a marker given twice for one day");
    }
  }
  if (!page.empty() && !page.back().line_end && !page.back().text.empty()) {
    others.push_back({page.size() - 1, page.back().text, "the last line has no line end", true});
  }
  return others;
}

}  // namespace

// ---------------------------------------------------------------------------------

std::string to_cp932(const std::string& utf8) { return cp932_encode(utf8_decode(utf8, nullptr)); }
std::string from_cp932(const std::string& cp932) { return utf8_encode(cp932_decode(cp932, nullptr)); }

bool is_calendar_date(int d) {
  int y = d / 10000, m = d / 100 % 100, day = d % 100;
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && day >= 1 && day <= month_length(y, m);
}

int day_after(int d) { return days_after(d, 1); }

int days_after(int d, int n) { return yyyymmdd(days_from_civil(d / 10000, d / 100 % 100, d % 100) + n); }

Expectation expect(const std::string& schedule, int start, int end) {
  Page page = decode(schedule);
  std::vector<LineNote> notes;
  Outcome literal = tally(page, start, end, &notes);
  Expectation e;
  e.out = literal.out;
  e.status = literal.status;
  e.end = literal.end;
  auto ambiguous = [&](std::string why, const Outcome& other, const std::string& reason) {
    if (e.ambiguous) return;
    e.ambiguous = true;
    e.reason = reason;
    e.why = why + "; as it stands the run ends with " + literal.end + ", read the other way with " + other.end;
  };
  if (!is_calendar_date(start) || !is_calendar_date(end)) {
    e.ambiguous = true;
    e.why = "START or END is no calendar date: " + std::to_string(start) + "," + std::to_string(end);
    e.reason = "START or END is no calendar date";
  }
  // The lines that belong to the range, where they stand: from the last day line
  // before its first day to the first day line after its last (all, when no day is in
  // range). A line outside may read otherwise without touching the range's report.
  std::size_t first_in = notes.size(), last_in = 0;
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const Reading& r = notes[k].reading;
    if ((r.kind == Kind::Day || r.kind == Kind::Continuation) && r.date >= start && r.date <= end)
      first_in = std::min(first_in, k), last_in = k;
  }
  std::size_t lo = 0, hi = page.size();
  if (first_in < notes.size()) {
    for (std::size_t k = first_in; k-- > 0;)
      if (notes[k].reading.kind == Kind::Day) {
        lo = notes[k].page_line;
        break;
      }
    for (std::size_t k = last_in + 1; k < notes.size(); ++k)
      if (notes[k].reading.kind == Kind::Day) {
        hi = notes[k].page_line;
        break;
      }
  }
  for (auto& o : other_readings(page, notes, first_in, last_in)) {
    if (o.line < lo || o.line > hi) continue;
    Page other = page;
    if (o.add_line_end) {
      other[o.line].line_end = true;
    } else {
      // The other reading may split the line in two, or make it a remark.
      std::vector<PageLine> parts;
      std::size_t from = 0;
      for (;;) {
        std::size_t lf = o.text.find(U'\n', from);
        PageLine p;
        p.text = o.text.substr(from, lf == std::u32string::npos ? lf : lf - from);
        p.line_end = lf != std::u32string::npos || page[o.line].line_end;
        parts.push_back(p);
        if (lf == std::u32string::npos) break;
        from = lf + 1;
      }
      other.erase(other.begin() + static_cast<long>(o.line));
      other.insert(other.begin() + static_cast<long>(o.line), parts.begin(), parts.end());
    }
    Outcome alt = tally(other, start, end);
    if (!(alt == literal) && !e.ambiguous) e.line = shown_line(page[o.line].text);
    if (!(alt == literal))
      ambiguous("line " + std::to_string(o.line + 1) + " \"" + shown_line(page[o.line].text) + "\": " + o.why +
                    " (read as \"" + shown_line(o.text) + "\")",
                alt, o.why);
  }
  // A 0x1A byte ends the text for the run; an editor shows the lines after it.
  bool eof_mark = false;
  Page without = page;
  for (auto& l : without) {
    std::u32string t;
    for (char32_t c : l.text)
      if (c != 0x1A) t += c;
    eof_mark = eof_mark || t != l.text;
    l.text = t;
  }
  if (eof_mark) {
    Outcome alt = tally(without, start, end);
    if (!(alt == literal)) ambiguous("a 0x1A byte ends the text before lines that follow", alt, "a 0x1A byte");
  }
  return e;
}

std::string shown(const std::string& schedule) {
  Page page = decode(schedule);
  std::string out;
  char number[32];
  for (std::size_t i = 0; i < page.size(); ++i) {
    std::snprintf(number, sizeof number, "%4zu| ", i + 1);
    out += number + shown_line(page[i].text);
    if (!page[i].line_end) out += "<no line end>";
    out += "\n";
  }
  return out;
}

}  // namespace as_it_looks
