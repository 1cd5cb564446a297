// The rule that names a set: which base name a chosen piece stands for. The window's
// FILE and the command apply the same rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace restore {

// The longest path a chosen piece may have: the window keeps it, with its
// terminating zero, in 10,200 bytes before it cuts it to the base name.
inline constexpr std::size_t kLongestPiecePath = 10199;

// The base name of a chosen piece: the path without its last three bytes, the dot and
// the two bytes of the number (any two bytes, even one double-byte character). None
// when the third byte from the end is no dot, or when the path is longer than
// kLongestPiecePath.
std::optional<std::string> base_of_piece(const std::string& path);

// The texts of the two message boxes that refuse such a path: the refusal, then the
// path's last three bytes (the whole path when it is shorter).
std::vector<std::string> rejected_piece_texts(const std::string& path);

}  // namespace restore
