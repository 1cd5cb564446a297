/*
 * Formats in two passes, one to measure and one to write, each with its own va_list.
 */
#include "format.h"

#include <cstdarg>
#include <cstdio>

namespace tally {

std::string format(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text;
  // A failed or empty format gives an empty string.
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(&text[0], text.size() + 1, fmt, again);
  }
  va_end(again);
  return text;
}

}  // namespace tally
