#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <mutex>

#include "text/locale.h"

namespace platform {
namespace {

// The character set of the user's locale: LC_ALL, LC_CTYPE or LANG, as the C library
// reads them. A locale that the system does not hold (ja_JP.SJIS where only
// ja_JP.UTF-8 is installed) is known by the codeset its name gives.
Charset locale_charset() {
  Charset charset = Charset::kUnknown;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    charset = charset_named(nl_langinfo(CODESET));
  } else {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (!value || !*value) continue;
      std::string_view locale(value);
      const std::size_t dot = locale.find('.');
      if (dot != std::string_view::npos)
        charset = charset_named(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
      break;
    }
  }
  // Nothing else of the program may depend on the user's locale.
  std::setlocale(LC_CTYPE, "C");
  return charset;
}

}  // namespace

Charset user_charset() {
  static const Charset charset = locale_charset();
  return charset;
}

std::string user_locale() {
  // As setlocale(LC_MESSAGES, "") reads them, without changing the C library's locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

std::string in_user_characters(std::string_view text, bool for_terminal) {
  const Charset charset = user_charset();
  if (for_terminal) return cp932_for_terminal(text, charset);
  return cp932_in_charset(text, charset);
}

}  // namespace platform
