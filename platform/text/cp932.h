// Code page 932 to UTF-8, for Unix terminals.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Converts CP932 text to UTF-8. A byte that does not start a valid CP932 character
// (or a lead byte cut off at the end) passes through unchanged.
std::string cp932_to_utf8(std::string_view text);

// The same for a terminal, where what a file holds must not act as a command: control
// bytes other than line feed and tab show as cat -v shows them (^[ for escape, ^? for
// delete), and so does a byte that starts no valid CP932 character (M-^[, M-x).
std::string cp932_for_terminal(std::string_view text);

}  // namespace platform
