// Code page 932 on Windows: the system's own tables.
#include <windows.h>

#include "text/unicode.h"

namespace platform {

std::string cp932_of(char32_t point) {
  wchar_t units[2];
  int count = 1;
  // UTF-16 needs a surrogate pair here: U+20B9F less 0x10000 is 0x10B9F, giving 0xD842 and 0xDF9F.
  if (point >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(point);
  }
  char bytes[8];
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes,
                                    nullptr, &defaulted);
  // Without the defaulted test a substitute character would pass for a real conversion; empty
  // tells Cp932Writer that CP932 lacks the point.
  if (n <= 0 || defaulted) return {};
  return std::string(bytes, static_cast<std::size_t>(n));
}

}  // namespace platform
