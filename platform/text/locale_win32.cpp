#include <windows.h>

#include "text/locale.h"

namespace platform {

std::string user_locale() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
}

// Windows' own character set for Japanese is code page 932, the programs' own: a
// console is written in UTF-16 by the console layer, files and pipes get the bytes.
Charset user_charset() { return Charset::kCp932; }

std::string in_user_characters(std::string_view text, bool) { return std::string(text); }

}  // namespace platform
