// Code page 932 to UTF-8, for Unix terminals.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the byte starts a double-byte CP932 character, whose second byte may look
// like ASCII (0x5C, the path separator '\\', among them).
constexpr bool is_cp932_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Converts CP932 text to UTF-8. A byte that does not start a valid CP932 character
// (or a lead byte cut off at the end) passes through unchanged.
std::string cp932_to_utf8(std::string_view text);

// The same for a terminal, where what a file holds must not act as a command: control
// bytes other than line feed and tab show as cat -v shows them (^[ for escape, ^? for
// delete), and so does a byte that starts no valid CP932 character (M-^[, M-x).
std::string cp932_for_terminal(std::string_view text);

}  // namespace platform
