/*
 * Tells Japanese from English by a case-sensitive prefix of the locale name.
 */
#include "text/locale.h"

namespace platform {

Language language_of(std::string_view locale) {
  if (locale.substr(0, 2) != "ja") return Language::kEnglish;
  const std::string_view rest = locale.substr(2);
  // Another letter here means a longer code: "jav" is English.
  return rest.empty() || rest[0] == '_' || rest[0] == '.' || rest[0] == '@' || rest[0] == '-'
             ? Language::kJapanese
             : Language::kEnglish;
}

}  // namespace platform
