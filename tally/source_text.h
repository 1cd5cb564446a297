// What an editor saved: a schedule in code page 932, as the tool has always read it, in
// UTF-8 (with or without a byte-order mark), or in UTF-16 with one. Every line comes to
// the reader as CP932 text, so that every rule and message behaves as for the same
// schedule in CP932.
//
// A file without a UTF-16 mark is read line by line: a line that is well-formed UTF-8
// is UTF-8, any other line is CP932. No line that holds one of the Japanese codes in
// CP932 is well-formed UTF-8 (their bytes cannot follow one another there), so a
// schedule that mixes the two, or a UTF-8 one with a stray byte, still reads as its
// lines mean. A line that is neither is read the way that leaves fewer of its bytes
// unread (UTF-8 on a tie); each unread byte, or broken UTF-8 sequence, becomes '?',
// which matches no code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/unicode.h"

namespace tally {

// The byte-order mark at the start of a file, and its length.
enum class FileMark : unsigned char { kNone, kUtf8, kUtf16Le, kUtf16Be };
struct Bom {
  FileMark mark;
  std::size_t length;
};
Bom bom_of(std::string_view start);

// How one line was read.
enum class LineEncoding : unsigned char { kAscii, kCp932, kUtf8, kUtf16 };

struct LineText {
  std::string_view text;  // CP932; valid until the next decode
  LineEncoding encoding;
  std::size_t unreadable;  // bytes that were neither CP932 nor UTF-8, each now '?'
};

// Lines of a file without a UTF-16 mark, as CP932 text.
class LineDecoder {
 public:
  // raw: one line's bytes, its line feed included; beyond_ascii: whether any of them is
  // (the caller knows it from copying them).
  LineText decode(std::string_view raw, bool beyond_ascii);

 private:
  platform::Cp932Writer writer_;
  std::string converted_;
};

// A UTF-16 file after its mark, as CP932 text, converted piece by piece: a unit or a
// pair of surrogates cut off at the end of a piece is completed by the next.
class Utf16ToCp932 {
 public:
  explicit Utf16ToCp932(bool big_endian) : big_endian_(big_endian) {}
  void convert(std::string_view bytes, std::string& out);
  // At the end of the text: what is left incomplete becomes '?'.
  void finish(std::string& out);

 private:
  bool big_endian_;
  bool odd_byte_waiting_ = false;
  char odd_byte_ = 0;
  std::u16string units_;  // reused
  platform::Utf16Decoder decoder_;
  platform::Cp932Writer writer_;
};

}  // namespace tally
