// The rule that names a set: which base name a chosen piece stands for, and the numbers
// of its pieces in order. The window's FILE and the command apply the same rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace restore {

// The longest path a chosen piece may have: the window keeps it, with its
// terminating zero, in 10,200 bytes before it cuts it to the base name.
inline constexpr std::size_t kLongestPiecePath = 10199;

// The base name of a chosen piece: the path without its last three bytes, the dot and
// the two bytes of the number (any two bytes, even one double-byte character); or,
// for a piece of a set that GNU split widened (NAME.9000, NAME.990001), the path
// without its dot and number. None when the path is neither, or when it is longer
// than kLongestPiecePath.
std::optional<std::string> base_of_piece(const std::string& path);

// The texts of the two message boxes that refuse such a path: the refusal, then the
// path's last three bytes (the whole path when it is shorter).
std::vector<std::string> rejected_piece_texts(const std::string& path);

// A piece's number: how many digits, and their value. The divider numbers 01 to 99,
// GNU split -d from 00; where split was given no width, it widens its numbers after 89
// by two digits each time it runs short: 9000 to 9899, then 990000 to 998999, and on.
struct PieceNumber {
  int width = 2;
  std::int64_t value = 1;
  bool operator==(const PieceNumber& other) const { return width == other.width && value == other.value; }
};

// The first number of split's widened run, after 89.
inline constexpr PieceNumber kFirstWidened{4, 9000};
// Sets are not numbered wider than this: split's runs to it hold 99,990 pieces.
inline constexpr int kWidestNumber = 8;

// The number after n: up to 99 in a set of two-digit numbers, the next of split's
// widened run in a widened set (after 89); none past the last.
std::optional<PieceNumber> next_number(PieceNumber n, bool widened);

// The last number of n's run of its width in a widened set (89, 9899, 998999, ...).
std::int64_t last_of_width(int width);

}  // namespace restore
