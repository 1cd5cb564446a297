// What an editor saved: a schedule in code page 932, as the tool has always read it, or
// in UTF-8 (with or without a byte-order mark) or UTF-16 with one, as Windows' Notepad
// and every Linux editor save by default. The latter are converted to CP932 as they
// are read, so that every rule and message behaves as for the same schedule in CP932.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tally {

enum class SourceEncoding { kCp932, kUtf8, kUtf16Le, kUtf16Be };

// The encoding a byte-order mark at the start of text names, and the mark's length;
// kCp932 and 0 without one.
struct Bom {
  SourceEncoding encoding;
  std::size_t length;
};
Bom bom_of(std::string_view start);

// Whether text, fed in pieces of any size, is well-formed UTF-8 (no overlong form, no
// surrogate, nothing past U+10FFFF, nothing cut off at the end), and whether it holds
// anything beyond ASCII.
class Utf8Check {
 public:
  void feed(std::string_view text);
  // True while no piece so far broke the form (a sequence may still be open).
  bool still_valid() const { return valid_; }
  // After the last piece: well-formed throughout and complete.
  bool valid() const { return valid_ && need_ == 0; }
  bool beyond_ascii() const { return beyond_ascii_; }

 private:
  bool valid_ = true;
  bool beyond_ascii_ = false;
  int need_ = 0;                        // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // range of the next continuation byte
};

// A file's encoding, from its first bytes start (as many as one read gave) and, where
// those do not decide it, from the rest of the file: a byte-order mark, or else UTF-8
// when the whole file is well-formed UTF-8 beyond ASCII; CP932 otherwise. A CP932 file
// breaks UTF-8's form at its first Japanese character, so the rest is read only for a
// file that is UTF-8 (or plain ASCII) up to there; it is then read ahead and the file
// put back where it was. A file that cannot be put back (a pipe) stays CP932 then.
SourceEncoding detect_encoding(std::string_view start, std::FILE* rest);

// Converts text of one encoding to CP932, piece by piece: a sequence cut off at the end
// of a piece is completed by the next. A character CP932 lacks, and a byte that is not
// the encoding's, becomes '?', which matches no code.
class ToCp932 {
 public:
  explicit ToCp932(SourceEncoding encoding) : encoding_(encoding) {}
  void convert(std::string_view text, std::string& out);
  // At the end of the text: a sequence left incomplete becomes '?'.
  void finish(std::string& out);

 private:
  SourceEncoding encoding_;
  std::string carry_;      // an incomplete sequence from the last piece
  std::u16string units_;   // the piece as UTF-16, reused
};

}  // namespace tally
