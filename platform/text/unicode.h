// The one UTF-8 decoder, the structure of code page 932 text, and Unicode characters
// written as CP932: what a reader of text an editor saved, the window's display of file
// names and the converters share, so that all of them decide alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step of UTF-8 from the start of text (which is not empty).
struct Utf8Step {
  char32_t point;      // kReplacementCharacter where the bytes are no character
  std::size_t length;  // bytes taken: the character, or the longest broken start of one
  bool valid;
  bool cut_off;        // text ends inside a sequence that was well-formed so far
};
// Strict: no overlong form, no surrogate, nothing past U+10FFFF.
Utf8Step decode_utf8(std::string_view text);

// Whether all of text is well-formed UTF-8, and how many of its bytes are not.
bool is_utf8(std::string_view text);
std::size_t utf8_unreadable_bytes(std::string_view text);

// Whether the byte starts a double-byte CP932 character, whose second byte may look
// like ASCII (0x5C, the path separator '\\', among them).
constexpr bool is_cp932_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool is_cp932_trail(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
// The length of the CP932 character at text[at]: 1 or 2, or 0 for a byte that starts
// none (0x80, 0xA0, 0xFD to 0xFF, a lead byte without its second byte).
std::size_t cp932_character_at(std::string_view text, std::size_t at);
// How many bytes of text start no CP932 character; whether none does.
std::size_t cp932_unreadable_bytes(std::string_view text);
bool is_cp932(std::string_view text);

// Whether any byte of text is beyond ASCII.
bool beyond_ascii(std::string_view text);

// Unicode characters written as CP932, each through the system's own table once: a
// schedule holds few distinct characters, and asking the table for each one again
// would cost more than the rest of the reading. A character CP932 lacks, and the
// replacement character, become '?', which no code or name part holds by mistake.
class Cp932Writer {
 public:
  // Each gives whether every character had a CP932 form (append), or how many did not
  // (append_utf8: well-formed characters only; broken bytes are no characters).
  bool append(char32_t point, std::string& out);
  std::size_t append_utf8(std::string_view utf8, std::string& out);

 private:
  std::unordered_map<char32_t, std::uint16_t> known_;  // the bytes, high first; 0: '?'
};

// The system's CP932 form of one character (one or two bytes), or "" where CP932 has
// none.
std::string cp932_of(char32_t point);

// UTF-16 units (in the machine's order) as characters: a pair of surrogates is one
// character, and a lone half is one replacement character, the unit after it kept.
// Fed in pieces; a high surrogate at the end of a piece waits for the next.
class Utf16Decoder {
 public:
  template <typename Sink>
  void feed(std::u16string_view units, Sink&& sink) {
    for (char16_t unit : units) {
      if (high_ != 0) {
        const char16_t high = high_;
        high_ = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          sink(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
        sink(kReplacementCharacter);
      }
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
      } else {
        sink(unit >= 0xDC00 && unit <= 0xDFFF ? kReplacementCharacter : char32_t{unit});
      }
    }
  }
  // At the end of the text: a high surrogate still waiting becomes a replacement.
  template <typename Sink>
  void finish(Sink&& sink) {
    if (high_ != 0) sink(kReplacementCharacter);
    high_ = 0;
  }

 private:
  char16_t high_ = 0;
};

}  // namespace platform
