#include "piece_name.h"

#include "engine_texts.h"

namespace restore {

std::optional<std::string> base_of_piece(const std::string& path) {
  const std::size_t length = path.size();
  if (length > kLongestPiecePath || length < 3 || path[length - 3] != '.') return std::nullopt;
  return path.substr(0, length - 3);
}

std::vector<std::string> rejected_piece_texts(const std::string& path) {
  const std::size_t length = path.size();
  return {text::kInputInvalid, length < 3 ? path : path.substr(length - 3, 3)};
}

}  // namespace restore
