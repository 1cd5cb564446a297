// The language of rostrix's own texts: Japanese for a user whose language is Japanese,
// English for everyone else. Chosen once, before the first text.
#pragma once

#include <string_view>

#include "messages.h"

namespace tally {

enum class Language { kEnglish, kJapanese };

// The language of a locale name as the system gives it ("ja_JP.UTF-8", "ja", "C",
// "en_US.UTF-8", ""): Japanese for ja and ja_*, English for anything else.
Language language_of(std::string_view locale);

void set_language(Language language);
Language language();

// The text in the language chosen.
const char* say(const text::Text& text);

}  // namespace tally
