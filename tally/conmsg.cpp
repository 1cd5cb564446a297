#include "conmsg.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "texts.h"

namespace tally {

int conmsg(const char* format, ...) {
  platform::ConsoleDevice console;
  if (!console.open()) {
    platform::write_stdout(text::kNoConsole);
    return 1;
  }
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? length : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  console.write(text);
  console.close();
  return 0;
}

}  // namespace tally
