// What an editor saved: a schedule in code page 932, as the tool has always read it, in
// UTF-8 (with or without a byte-order mark), in UTF-16 with one, or in the two older
// Japanese encodings of Unix and mail, EUC-JP and ISO-2022-JP. Every line comes to the
// reader as CP932 text, so that every rule and message behaves as for the same
// schedule in CP932.
//
// A file without a UTF-16 mark is read line by line, each line the way that means
// something, in this order:
//  1. A line with ISO-2022-JP's escape sequences is ISO-2022-JP.
//  2. A reading whose code field (after a day number or the three spaces) holds one of
//     the six codes wins over a reading whose field does not: a stray byte in a UTF-8
//     day line does not turn its code into two CP932 characters.
//  3. A line that is well-formed UTF-8 is UTF-8, unless some of its characters have no
//     CP932 form while it is well-formed CP932 too, in a file not known as UTF-8 (then
//     it is CP932 half-width kana, which UTF-8 would make '?').
//  4. A line that is well-formed CP932 but not UTF-8 is CP932; but it is UTF-8 with its
//     bad bytes as '?' when the file is known as UTF-8 (a UTF-8 mark, or every line
//     beyond ASCII before it UTF-8) or when most of its bytes beyond ASCII are
//     well-formed UTF-8 (a cut or a stray byte); and it is EUC-JP when that reading
//     holds a code, or the file is known as EUC-JP.
//  5. Any other line is read the way that leaves fewer of its bytes unread (UTF-8 on a
//     tie); each unread byte, or broken UTF-8 sequence, becomes '?', which matches no
//     code.
// Byte-order marks and zero-width spaces at a line's start (two UTF-8 files joined
// leave one there) are read as nothing.
#pragma once

#include <cstddef>
#include <cstdint>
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
enum class LineEncoding : unsigned char { kAscii, kCp932, kUtf8, kUtf16, kEucJp, kIso2022Jp };

struct LineText {
  std::string_view text;  // CP932; valid until the next decode
  LineEncoding encoding;
  std::size_t unreadable;  // bytes that were no character of the reading, each now '?'
  std::size_t invisible = 0;  // invisible characters read as nothing at the line's start
};

// Lines of a file without a UTF-16 mark, as CP932 text.
class LineDecoder {
 public:
  // The file starts with a UTF-8 byte-order mark.
  void set_utf8_mark() { utf8_mark_ = true; }

  // raw: one line's bytes, its line feed included; beyond_ascii: whether any of them is
  // (the caller knows it from copying them). more: raw goes on with the line of the
  // last decode (a line longer than a read), which keeps that line's reading.
  LineText decode(std::string_view raw, bool beyond_ascii, bool more = false);

  // How many bytes at the end of raw, a piece of a longer line, begin a character that
  // the next piece completes in the reading of the line so far.
  std::size_t cut_character(std::string_view raw) const;

 private:
  bool known_as_utf8() const { return utf8_mark_ || (utf8_lines_ > 0 && other_lines_ == 0); }
  LineText read_as(LineEncoding encoding, std::string_view raw, std::size_t unreadable);
  LineText choose(std::string_view raw);

  platform::Cp932Writer writer_;
  std::string converted_;
  std::string other_;  // a second reading, while the two are compared
  bool utf8_mark_ = false;
  std::int64_t utf8_lines_ = 0;   // lines beyond ASCII read as UTF-8 so far
  std::int64_t other_lines_ = 0;  // and those read otherwise, told by their bytes
  std::int64_t euc_lines_ = 0;    // of which EUC-JP
  LineEncoding last_ = LineEncoding::kAscii;  // the reading of the last line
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
  void append(char32_t point, std::string& out);

  bool big_endian_;
  bool line_start_ = true;
  bool odd_byte_waiting_ = false;
  char odd_byte_ = 0;
  std::u16string units_;  // reused
  platform::Utf16Decoder decoder_;
  platform::Cp932Writer writer_;
};

}  // namespace tally
