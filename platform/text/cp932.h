// Code page 932 for people: to UTF-8 for Unix terminals, and control bytes made
// visible for a console.
#pragma once

#include <string>
#include <string_view>

#include "text/unicode.h"

namespace platform {

// Converts CP932 text to UTF-8. A byte that does not start a valid CP932 character
// (or a lead byte cut off at the end) passes through unchanged.
std::string cp932_to_utf8(std::string_view text);

// The same for a terminal, where what a file holds must not act as a command: control
// bytes other than line feed and tab show as cat -v shows them (^[ for escape, ^? for
// delete), and so does a byte that starts no valid CP932 character (M-^[, M-x).
std::string cp932_for_terminal(std::string_view text);

// A control byte that a terminal or console would act on: below 0x20 but line feed and
// tab, and delete. None is ever part of a CP932 character.
constexpr bool is_terminal_control(unsigned char c) {
  return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

// Appends a control byte as cat -v shows it: ^@ .. ^_, and ^? for delete.
void append_visible_control(std::string& out, unsigned char c);

// CP932 text for a console that shows CP932 itself (Windows): each control byte as
// cat -v shows it, every other byte unchanged.
std::string cp932_visible_controls(std::string_view text);

// The character sets a user's locale may name for the Japanese a terminal, a file or a
// pipe holds; kUnknown for any other (ASCII's, in the C locale).
enum class Charset : unsigned char { kUnknown, kUtf8, kCp932, kEucJp };

// The character set of a codeset's name as nl_langinfo(CODESET) or a locale name gives
// it: "UTF-8", "utf8", "SJIS", "Shift_JIS", "CP932", "WINDOWS-31J", "EUC-JP", "eucJP".
Charset charset_named(std::string_view codeset);

// CP932 text as a file or a pipe in charset holds it: every character in that set, and
// '?' for a character the set lacks or a byte that starts no CP932 character, so that
// the result is always well-formed. kCp932 and kUnknown: the bytes unchanged.
std::string cp932_in_charset(std::string_view text, Charset charset);

// CP932 text for a terminal that speaks charset (UTF-8 where it is kUnknown), shown as
// cp932_for_terminal shows it: control bytes and bytes that start no CP932 character
// as cat -v shows them, and '?' for a character the set lacks.
std::string cp932_for_terminal(std::string_view text, Charset charset);

}  // namespace platform
