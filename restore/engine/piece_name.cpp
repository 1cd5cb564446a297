#include "piece_name.h"

#include "engine_texts.h"

namespace restore {
namespace {

std::int64_t power_of_ten(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Whether the number after the last dot is one of split's widened ones: an even count
// of four or more digits, half of them less one leading nines, then a digit below 9.
bool widened_number(const std::string& digits) {
  const std::size_t width = digits.size();
  if (width < 4 || width % 2 != 0 || width > static_cast<std::size_t>(kWidestNumber)) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const std::size_t nines = width / 2 - 1;
  return digits.find_first_not_of('9') == nines;
}

}  // namespace

std::optional<std::string> base_of_piece(const std::string& path) {
  const std::size_t length = path.size();
  if (length > kLongestPiecePath) return std::nullopt;
  if (length >= 3 && path[length - 3] == '.') return path.substr(0, length - 3);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && widened_number(path.substr(dot + 1))) return path.substr(0, dot);
  return std::nullopt;
}

std::vector<std::string> rejected_piece_texts(const std::string& path) {
  const std::size_t length = path.size();
  return {text::kInputInvalid, length < 3 ? path : path.substr(length - 3, 3)};
}

std::int64_t last_of_width(int width) { return power_of_ten(width) - power_of_ten(width / 2) - 1; }

std::optional<PieceNumber> next_number(PieceNumber n, bool widened) {
  if (!widened) {
    if (n.width != 2 || n.value >= 99) return std::nullopt;
    return PieceNumber{2, n.value + 1};
  }
  if (n.value < last_of_width(n.width)) return PieceNumber{n.width, n.value + 1};
  if (n.width + 2 > kWidestNumber) return std::nullopt;
  const int width = n.width + 2;
  return PieceNumber{width, power_of_ten(width) - power_of_ten(width / 2 + 1)};
}

}  // namespace restore
