// CP932 for the tests through Windows' own code pages.
#include <windows.h>

#include <stdexcept>

#include "support/cp932.h"

namespace testing_support {

std::string cp932(const std::string& utf8) {
  // Windows reports a length of 0 as an error, which the check below would take for a failed
  // conversion.
  if (utf8.empty()) return utf8;
  // Only this measuring call needs the strict flag: malformed UTF-8 makes it return 0, and that
  // ends in the throw below.
  int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                      wide_length);
  int length = WideCharToMultiByte(932, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(932, 0, wide.data(), wide_length, &out[0], length, nullptr, nullptr);
  // A failed first step leaves both lengths 0.
  if (wide_length == 0 || length == 0) throw std::runtime_error("not convertible: " + utf8);
  return out;
}

}  // namespace testing_support
