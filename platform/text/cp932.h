// Code page 932 to UTF-8, for Unix terminals.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Converts CP932 text to UTF-8. A byte that does not start a valid CP932 character
// (or a lead byte cut off at the end) passes through unchanged.
std::string cp932_to_utf8(std::string_view text);

}  // namespace platform
