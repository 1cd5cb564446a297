// The console device and the result stream of a console program.
// Texts are code-page-932 bytes. On Unix the user's terminal speaks UTF-8, so text
// bound for a terminal is converted on the way; a Windows console gets the bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The user's terminal, opened by name for each message and closed after it, so that
// it is reached wherever standard output has been redirected.
class ConsoleDevice {
 public:
  ConsoleDevice() = default;
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;
  ~ConsoleDevice() { close(); }

  // False when the process has no terminal.
  bool open();
  void write(std::string_view text);
  // Delivers the whole text; the outcome is not looked at.
  void close();

 private:
  std::FILE* stream_ = nullptr;
};

// Writes result text to standard output: unchanged into a file or a pipe, converted
// for the screen when standard output is a terminal.
void write_stdout(std::string_view text);
// The same for a message on standard error.
void write_stderr(std::string_view text);

// The user's locale for messages, as the system names it ("ja_JP.UTF-8", "en_US",
// "C"); on Windows the user's interface language as a locale name ("ja", "en").
std::string user_locale();

}  // namespace platform
