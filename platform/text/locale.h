// The user's locale, as both programs read it: the language of their own texts, and the
// character set those texts are written in. Read from the environment as the C library
// reads it, without changing the C library's own locale.
#pragma once

#include <string>
#include <string_view>

#include "text/cp932.h"

namespace platform {

// The user's locale for messages, as the system names it ("ja_JP.UTF-8", "en_US",
// "C"): LC_ALL, then LC_MESSAGES, then LANG. On Windows the user's interface language
// as a locale name ("ja", "en").
std::string user_locale();

// The character set of the user's locale (LC_ALL, LC_CTYPE or LANG): kUnknown where it
// names none of ours. On Windows kCp932, the code page of a Japanese Windows.
Charset user_charset();

enum class Language { kEnglish, kJapanese };

// The language of a locale name as the system gives it ("ja_JP.UTF-8", "ja", "C",
// "en_US.UTF-8", ""): Japanese for ja and ja_*, English for anything else.
Language language_of(std::string_view locale);

// The user's language for a program's own texts: language_of(user_locale()).
inline Language user_language() { return language_of(user_locale()); }

// A program's own CP932 text in the user's characters, for a file, a pipe or a
// terminal alike (a terminal's locale that names none of ours is taken as UTF-8).
std::string in_user_characters(std::string_view text, bool for_terminal);

}  // namespace platform
