/*
 * Holds one language for the whole program, English until set_language runs, read at each say.
 */
#include "language.h"

namespace tally {
namespace {
Language chosen = Language::kEnglish;
}  // namespace

void set_language(Language language) { chosen = language; }
Language language() { return chosen; }

const char* say(const text::Text& text) {
  return chosen == Language::kJapanese ? text.ja : text.en;
}

}  // namespace tally
