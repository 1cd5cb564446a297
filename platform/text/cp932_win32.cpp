// Code page 932 on Windows: the system's own tables.
#include <windows.h>

#include "text/cp932.h"

namespace platform {

std::string utf16_to_cp932(std::u16string_view text) {
  if (text.empty()) return {};
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' UTF-16");
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int count = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, "?", nullptr);
  std::string out(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, count, &out[0], needed, "?", nullptr);
  return out;
}

}  // namespace platform
