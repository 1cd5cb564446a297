#include "source_text.h"

#include <string>

#include "texts.h"

namespace tally {

Bom bom_of(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return {FileMark::kUtf8, 3};
  if (start.substr(0, 2) == "\xFF\xFE") return {FileMark::kUtf16Le, 2};
  if (start.substr(0, 2) == "\xFE\xFF") return {FileMark::kUtf16Be, 2};
  return {FileMark::kNone, 0};
}

namespace {

using platform::decode_utf8;

// The bytes of invisible characters at the start of a UTF-8 line: byte-order marks
// (U+FEFF) and zero-width spaces (U+200B).
std::size_t invisible_prefix(std::string_view raw, std::size_t& characters) {
  std::size_t n = 0;
  characters = 0;
  for (;;) {
    const std::string_view rest = raw.substr(n);
    if (rest.substr(0, 3) != "\xEF\xBB\xBF" && rest.substr(0, 3) != "\xE2\x80\x8B") return n;
    n += 3;
    ++characters;
  }
}

// What a line is as UTF-8: bytes in broken sequences, bytes in well-formed ones of
// three or four bytes (Japanese, emoji). Two-byte ones are left out: CP932 text forms
// them by chance (a half-width kana before a kanji), three-byte ones hardly ever.
struct Utf8Count {
  std::size_t broken = 0;
  std::size_t formed = 0;
};
Utf8Count count_utf8(std::string_view raw) {
  Utf8Count count;
  for (std::size_t i = 0; i < raw.size();) {
    if (static_cast<unsigned char>(raw[i]) < 0x80) {
      ++i;
      continue;
    }
    const platform::Utf8Step step = decode_utf8(raw.substr(i));
    if (!step.valid) count.broken += step.length;
    if (step.valid && step.length >= 3) count.formed += step.length;
    i += step.length;
  }
  return count;
}

// Whether the line's code field, after a day number or three spaces, holds a code.
bool holds_code(std::string_view line) {
  if (line.size() < 7 || line[2] != ' ') return false;
  for (const char* code : {text::kWork, text::kNotWorked, text::kHolidayWork, text::kLeave,
                           text::kClosure, text::kOffice})
    if (line.compare(3, 4, code) == 0) return true;
  return false;
}

// Whether a byte of raw would lead one of CP932's user-defined characters (F0..F9),
// which no editor writes by itself: UTF-8's four-byte sequences (emoji) begin so.
bool user_defined(std::string_view raw) {
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0xF0 && static_cast<unsigned char>(c) <= 0xF9) return true;
  return false;
}

// A JIS X 0208 character, row and cell each 0x21..0x7E, as its two CP932 bytes.
void append_jis(unsigned char row, unsigned char cell, std::string& out) {
  out.push_back(static_cast<char>(((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0)));
  out.push_back(static_cast<char>(cell + ((row & 1) ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E)));
}

bool euc_byte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// Whether all of raw is EUC-JP (JIS X 0208, half-width kana, JIS X 0212).
bool is_euc(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c < 0x80) continue;
    const auto next = static_cast<unsigned char>(i + 1 < raw.size() ? raw[i + 1] : 0);
    if (c == 0x8E && next >= 0xA1 && next <= 0xDF) {
      ++i;
    } else if (c == 0x8F && euc_byte(next) && i + 2 < raw.size() &&
               euc_byte(static_cast<unsigned char>(raw[i + 2]))) {
      i += 2;
    } else if (euc_byte(c) && euc_byte(next)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// EUC-JP as CP932; gives the bytes that were no character, each now '?'.
std::size_t euc_to_cp932(std::string_view raw, std::string& out) {
  std::size_t unreadable = 0;
  for (std::size_t i = 0; i < raw.size();) {
    const auto c = static_cast<unsigned char>(raw[i]);
    const auto next = static_cast<unsigned char>(i + 1 < raw.size() ? raw[i + 1] : 0);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == 0x8E && next >= 0xA1 && next <= 0xDF) {  // a half-width kana
      out.push_back(static_cast<char>(next));
      i += 2;
    } else if (c == 0x8F && euc_byte(next) && i + 2 < raw.size() &&
               euc_byte(static_cast<unsigned char>(raw[i + 2]))) {
      out.push_back('?');  // JIS X 0212, which CP932 lacks
      i += 3;
    } else if (euc_byte(c) && euc_byte(next)) {
      append_jis(static_cast<unsigned char>(c - 0x80), static_cast<unsigned char>(next - 0x80), out);
      i += 2;
    } else {
      out.push_back('?');
      ++unreadable;
      ++i;
    }
  }
  return unreadable;
}

// ISO-2022-JP (one line, which starts in ASCII) as CP932.
std::size_t iso2022_to_cp932(std::string_view raw, std::string& out) {
  enum { kAscii, kJis, kKana } mode = kAscii;
  std::size_t unreadable = 0;
  for (std::size_t i = 0; i < raw.size();) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c == 0x1B) {
      const std::string_view escape = raw.substr(i, 3);
      if (escape == "\x1b$B" || escape == "\x1b$@") mode = kJis;
      else if (escape == "\x1b(B" || escape == "\x1b(J") mode = kAscii;
      else if (escape == "\x1b(I") mode = kKana;
      else {
        out.push_back('?');
        ++unreadable;
        ++i;
        continue;
      }
      i += 3;
      continue;
    }
    const auto next = static_cast<unsigned char>(i + 1 < raw.size() ? raw[i + 1] : 0);
    if (c == '\n' || c >= 0x80) {
      if (c >= 0x80) ++unreadable;
      out.push_back(c >= 0x80 ? '?' : '\n');
      mode = kAscii;
      ++i;
    } else if (mode == kJis && c >= 0x21 && c <= 0x7E && next >= 0x21 && next <= 0x7E) {
      append_jis(c, next, out);
      i += 2;
    } else if (mode == kKana && c >= 0x21 && c <= 0x5F) {
      out.push_back(static_cast<char>(c + 0x80));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return unreadable;
}

// CP932 with each byte that starts no character as '?'.
void cp932_marked(std::string_view raw, std::string& out) {
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t n = platform::cp932_character_at(raw, i);
    if (n == 0) {
      out.push_back('?');
      ++i;
    } else {
      out.append(raw, i, n);
      i += n;
    }
  }
}

}  // namespace

LineText LineDecoder::read_as(LineEncoding encoding, std::string_view raw, std::size_t unreadable) {
  last_ = encoding;
  switch (encoding) {
    case LineEncoding::kAscii:
    case LineEncoding::kUtf16:
      return {raw, encoding, 0};
    case LineEncoding::kCp932:
      if (unreadable == 0) return {raw, encoding, 0};
      converted_.clear();
      cp932_marked(raw, converted_);
      return {converted_, encoding, unreadable};
    case LineEncoding::kUtf8:
      converted_.clear();
      writer_.append_utf8(raw, converted_);
      return {converted_, encoding, unreadable};
    case LineEncoding::kEucJp: {
      converted_.clear();
      const std::size_t bad = euc_to_cp932(raw, converted_);
      return {converted_, encoding, bad};
    }
    case LineEncoding::kIso2022Jp: {
      converted_.clear();
      const std::size_t bad = iso2022_to_cp932(raw, converted_);
      return {converted_, encoding, bad};
    }
  }
  return {raw, encoding, 0};
}

LineText LineDecoder::choose(std::string_view raw) {
  using E = LineEncoding;
  auto take_other = [&](E encoding, std::size_t unreadable) {
    if (unreadable == 0) ++other_lines_;
    if (encoding == E::kEucJp) ++euc_lines_;
    return read_as(encoding, raw, unreadable);
  };
  // The commonest line beyond ASCII of a CP932 schedule: a Japanese code after an ASCII
  // day number. Its UTF-8 reading holds no code (each code's first byte would begin a
  // broken sequence there), so rule 2 decides at once.
  if (raw.size() >= 7 && static_cast<unsigned char>(raw[0]) < 0x80 &&
      static_cast<unsigned char>(raw[1]) < 0x80 && static_cast<unsigned char>(raw[3]) >= 0x80 &&
      holds_code(raw))
    return take_other(E::kCp932, platform::cp932_unreadable_bytes(raw));

  const Utf8Count utf8 = count_utf8(raw);
  // The UTF-8 reading, in other_ until it is taken.
  other_.clear();
  const std::size_t lacking = writer_.append_utf8(raw, other_);
  const bool utf8_code = holds_code(other_);
  bool other_is_utf8 = true;
  auto take_utf8 = [&] {
    if (utf8.broken == 0) ++utf8_lines_;
    if (!other_is_utf8) return read_as(E::kUtf8, raw, utf8.broken);
    last_ = E::kUtf8;
    converted_.swap(other_);
    return LineText{converted_, E::kUtf8, utf8.broken};
  };
  // Well-formed UTF-8 whose every character CP932 has: no CP932 line is that.
  if (utf8.broken == 0 && lacking == 0) return take_utf8();

  const std::size_t cp932_bad = platform::cp932_unreadable_bytes(raw);
  // The CP932 reading holds a code only as the line's own bytes, or with '?' in them.
  std::string marked;
  if (cp932_bad > 0) cp932_marked(raw, marked);
  const bool cp932_code = holds_code(cp932_bad == 0 ? raw : std::string_view(marked));
  if (utf8_code != cp932_code) return utf8_code ? take_utf8() : take_other(E::kCp932, cp932_bad);
  if (utf8.broken == 0) {
    if (cp932_bad == 0 && !known_as_utf8() && !user_defined(raw)) return take_other(E::kCp932, 0);
    return take_utf8();
  }
  // Not UTF-8: a code the CP932 reading holds is its own (the UTF-8 one agrees).
  if (cp932_bad == 0 && cp932_code) return take_other(E::kCp932, 0);
  // EUC-JP Japanese is CP932 half-width kana, mostly well-formed but meaningless.
  if (is_euc(raw)) {
    other_.clear();
    other_is_utf8 = false;
    euc_to_cp932(raw, other_);
    if (holds_code(other_) || (euc_lines_ > 0 && !cp932_code)) return take_other(E::kEucJp, 0);
  }
  if (cp932_bad == 0) {
    // Some UTF-8 in a line is UTF-8 damaged; none is CP932, whatever the file.
    if (utf8.formed >= (known_as_utf8() ? 1 : 2) * utf8.broken) return take_utf8();
    return take_other(E::kCp932, 0);
  }
  if ((known_as_utf8() && utf8.formed >= utf8.broken) || utf8.broken <= cp932_bad) return take_utf8();
  return take_other(E::kCp932, cp932_bad);
}

LineText LineDecoder::decode(std::string_view raw, bool beyond_ascii, bool more) {
  if (more) {
    // The rest of a long line keeps the reading its start was given.
    std::size_t unreadable = 0;
    if (last_ == LineEncoding::kUtf8) unreadable = count_utf8(raw).broken;
    if (last_ == LineEncoding::kCp932) unreadable = platform::cp932_unreadable_bytes(raw);
    if (last_ == LineEncoding::kAscii && beyond_ascii) return choose(raw);
    return read_as(last_, raw, unreadable);
  }
  if (!beyond_ascii) {
    if (raw.find("\x1b$") != std::string_view::npos) return read_as(LineEncoding::kIso2022Jp, raw, 0);
    return read_as(LineEncoding::kAscii, raw, 0);
  }
  std::size_t invisible = 0;
  const std::size_t skip = invisible_prefix(raw, invisible);
  if (skip > 0) {
    raw.remove_prefix(skip);
    LineText text = decode(raw, platform::beyond_ascii(raw));
    text.invisible = invisible;
    return text;
  }
  return choose(raw);
}

std::size_t LineDecoder::cut_character(std::string_view raw) const {
  std::size_t i = 0;
  if (last_ == LineEncoding::kUtf8 || last_ == LineEncoding::kAscii) {
    // A sequence cut off at the end: well-formed so far.
    for (std::size_t n = 1; n <= 3 && n <= raw.size(); ++n) {
      const platform::Utf8Step step = decode_utf8(raw.substr(raw.size() - n));
      if (step.cut_off) return n;
    }
    return 0;
  }
  // CP932 and EUC-JP: a lead byte whose second byte is in the next piece.
  while (i < raw.size()) {
    const auto c = static_cast<unsigned char>(raw[i]);
    const bool lead = last_ == LineEncoding::kEucJp ? c >= 0x8E : platform::is_cp932_lead(c);
    if (lead && i + 1 == raw.size()) return 1;
    i += lead ? 2 : 1;
  }
  return 0;
}

void Utf16ToCp932::convert(std::string_view bytes, std::string& out) {
  units_.clear();
  std::size_t i = 0;
  auto unit_of = [&](unsigned char first, unsigned char second) {
    units_.push_back(static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first));
  };
  if (odd_byte_waiting_ && !bytes.empty()) {
    unit_of(static_cast<unsigned char>(odd_byte_), static_cast<unsigned char>(bytes[0]));
    odd_byte_waiting_ = false;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    unit_of(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
  if (i < bytes.size()) {
    odd_byte_waiting_ = true;
    odd_byte_ = bytes[i];
  }
  decoder_.feed(units_, [&](char32_t point) { append(point, out); });
}

void Utf16ToCp932::append(char32_t point, std::string& out) {
  // Invisible at a line's start, where they would hide what the line begins with.
  if (line_start_ && (point == 0xFEFF || point == 0x200B)) return;
  line_start_ = point == '\n';
  writer_.append(point, out);
}

void Utf16ToCp932::finish(std::string& out) {
  decoder_.finish([&](char32_t point) { append(point, out); });
  if (odd_byte_waiting_) out.push_back('?');
  odd_byte_waiting_ = false;
}

}  // namespace tally
