// The language of rostrix's own texts: Japanese for a user whose language is Japanese,
// English for everyone else (the rule both programs read the locale by). Chosen once,
// before the first text.
#pragma once

#include "messages.h"
#include "text/locale.h"

namespace tally {

using platform::Language;
using platform::language_of;

void set_language(Language language);
Language language();

// The text in the language chosen.
const char* say(const text::Text& text);

}  // namespace tally
