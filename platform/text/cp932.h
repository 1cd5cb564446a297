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

}  // namespace platform
