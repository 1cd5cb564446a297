#include "language.h"

namespace tally {
namespace {
Language chosen = Language::kEnglish;
}  // namespace

Language language_of(std::string_view locale) {
  if (locale.substr(0, 2) != "ja") return Language::kEnglish;
  const std::string_view rest = locale.substr(2);
  return rest.empty() || rest[0] == '_' || rest[0] == '.' || rest[0] == '@' || rest[0] == '-'
             ? Language::kJapanese
             : Language::kEnglish;
}

void set_language(Language language) { chosen = language; }
Language language() { return chosen; }

const char* say(const text::Text& text) {
  return chosen == Language::kJapanese ? text.ja : text.en;
}

}  // namespace tally
