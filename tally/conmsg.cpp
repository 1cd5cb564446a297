#include "conmsg.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "texts.h"

namespace tally {

int conmsg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? length : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  platform::ConsoleDevice console;
  if (!console.open()) {
    platform::write_stdout(text::kNoConsole);
    // Without a console (cron, a CI job, setsid) the text would reach no one, and the
    // notice says only that it was lost: standard error keeps it, on a line of its own.
    if (!text.empty() && text.back() != '\n') text += '\n';
    platform::write_stderr(text);
    return 1;
  }
  console.write(text);
  console.close();
  return 0;
}

}  // namespace tally
