// Unix console device: the controlling terminal, /dev/tty, speaking UTF-8.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "text/cp932.h"

namespace platform {

bool ConsoleDevice::open() {
  close();
  stream_ = std::fopen("/dev/tty", "w");
  return stream_ != nullptr;
}

void ConsoleDevice::write(std::string_view text) {
  if (!stream_) return;
  std::string utf8 = cp932_for_terminal(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stream_);
}

void ConsoleDevice::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void write_stderr(std::string_view text) {
  static const bool terminal = isatty(STDERR_FILENO);
  if (terminal) {
    const std::string utf8 = cp932_for_terminal(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  } else {
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

std::string user_locale() {
  // As setlocale(LC_MESSAGES, "") reads them, without changing the C library's locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

void write_stdout(std::string_view text) {
  static const bool terminal = isatty(STDOUT_FILENO);
  if (terminal) {
    std::string utf8 = cp932_for_terminal(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  } else {
    // One call per listing line; without the stream's lock (we have one thread), about
    // 6% less time for a 100-year tally.
    fwrite_unlocked(text.data(), 1, text.size(), stdout);
  }
}

}  // namespace platform
