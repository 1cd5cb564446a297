// printf's formatting into a string of whatever length the text takes: the report's
// lines, --check's findings, the notes on standard error.
#pragma once

#include <cstdio>
#include <string>

namespace tally {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  const int length = std::snprintf(nullptr, 0, fmt, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(&text[0], text.size() + 1, fmt, args...);
  return text;
}

}  // namespace tally
