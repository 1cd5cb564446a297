/*
 * Steps through UTF-8 and CP932 text a character at a time, to check it, to count the bytes that
 * cannot be read and to turn UTF-8 into CP932. decode_utf8 reports a length of at least one even
 * for bad input, so the loops that advance by it always end. Cp932Writer passes decoded points to
 * cp932_of and keeps each answer in known_, so a repeated character is converted only once.
 */
#include "text/unicode.h"

namespace platform {

// text must not be empty: its first byte is read unchecked. On a wrong byte the length covers only
// the bytes before it, so decoding resumes at that byte: E3 81 41 gives length 2, and 0x41 is read
// next.
Utf8Step decode_utf8(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return {c, 1, true, false};
  // The lead byte fixes the length, and for some leads the range of the first
  // continuation byte (which rules out overlong forms, surrogates and > U+10FFFF).
  std::size_t need;
  unsigned char low = 0x80, high = 0xBF;
  char32_t point;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    point = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    point = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    point = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false, false};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // The last field sets a sequence cut off by the end of text apart from one broken by a wrong
    // byte.
    if (k >= text.size()) return {kReplacementCharacter, k, false, true};
    const auto next = static_cast<unsigned char>(text[k]);
    if (next < low || next > high) return {kReplacementCharacter, k, false, false};
    low = 0x80;
    high = 0xBF;
    // Each continuation byte adds six bits: E3 81 82 goes from 0x03 to 0xC1 to 0x3042.
    point = point << 6 | (next & 0x3F);
  }
  return {point, need + 1, true, false};
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = decode_utf8(text.substr(i));
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::size_t utf8_unreadable_bytes(std::string_view text) {
  std::size_t unreadable = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = decode_utf8(text.substr(i));
    if (!step.valid) unreadable += step.length;
    i += step.length;
  }
  return unreadable;
}

// at must lie inside text. The result is 0 for a lead byte without its trail, so a caller must
// then step one byte itself.
std::size_t cp932_character_at(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;  // ASCII, or a half-width kana
  if (!is_cp932_lead(c)) return 0;
  return at + 1 < text.size() && is_cp932_trail(static_cast<unsigned char>(text[at + 1])) ? 2 : 0;
}

std::size_t cp932_unreadable_bytes(std::string_view text) {
  std::size_t unreadable = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = cp932_character_at(text, i);
    if (n == 0) ++unreadable;
    i += n == 0 ? 1 : n;
  }
  return unreadable;
}

bool is_cp932(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p++;
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    // p is already past the lead, so the end test has to come before *p is read.
    if (!is_cp932_lead(c) || p == end || !is_cp932_trail(*p)) return false;
    ++p;
  }
  return true;
}

bool beyond_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

bool Cp932Writer::append(char32_t point, std::string& out) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
    return true;
  }
  auto found = known_.find(point);
  if (found == known_.end()) {
    // Code 0 can stand for "no CP932 form" because points below 0x80, NUL included, never get
    // here.
    const std::string bytes = point == kReplacementCharacter ? std::string() : cp932_of(point);
    std::uint16_t code = 0;
    if (bytes.size() == 1) code = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2)
      code = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                        static_cast<unsigned char>(bytes[1]));
    found = known_.emplace(point, code).first;
  }
  const std::uint16_t code = found->second;
  if (code == 0) {
    out.push_back('?');
    return false;
  }
  // Two-byte codes are stored lead byte first: 0x82A0 is written as 82 A0.
  if (code > 0xFF) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  } else {
    out.push_back(static_cast<char>(code));
  }
  return true;
}

std::size_t Cp932Writer::append_utf8(std::string_view utf8, std::string& out) {
  std::size_t lacking = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const Utf8Step step = decode_utf8(utf8.substr(i));
    // Bad UTF-8 also leaves a '?' but is not counted; only validly encoded characters that CP932
    // lacks are.
    if (!append(step.point, out) && step.valid) ++lacking;
    i += step.length;
  }
  return lacking;
}

}  // namespace platform
