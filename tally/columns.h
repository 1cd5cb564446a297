// How wide rostrix's own texts are on a terminal, and how a long one is folded to fit
// the 80 columns of a terminal, a mail or a log viewer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tally {

inline constexpr std::size_t kColumns = 80;

// The columns CP932 text takes on a terminal from column `from`: a byte a column (so a
// double-byte character two, a half-width kana one), a tab up to the next multiple of
// eight, a control byte two (it shows as ^X). Gives the column after it.
std::size_t columns(std::string_view cp932, std::size_t from = 0);

// Each line of text within width columns: a longer line is broken at its last blank
// that fits, or between two characters where no blank in its second half does, and goes
// on on lines indented by two blanks. With max_lines, a line takes at most that many,
// the last ending in "..." where the rest is cut off.
std::string fold(std::string_view text, std::size_t width = kColumns, std::size_t max_lines = 0);

}  // namespace tally
