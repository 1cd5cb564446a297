// The console device and the result stream of a console program.
// Texts are code-page-932 bytes. On Unix a terminal is written in the character set of
// the user's locale (UTF-8, CP932 or EUC-JP; UTF-8 where the locale names none of them);
// a Windows console is written in UTF-16. The result into a file or a pipe keeps its
// CP932 bytes; the program's own texts there are in the locale's character set.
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
  // A text that ends without a line feed leaves the terminal's line open: the next
  // write_stderr to the same terminal starts a line of its own.
  void write(std::string_view text);
  // Delivers the whole text; the outcome is not looked at.
  void close();

 private:
  std::FILE* stream_ = nullptr;
};

// Writes result text to standard output: unchanged into a file or a pipe, converted
// for the screen when standard output is a terminal.
void write_stdout(std::string_view text);
// The program's own text on standard output (its help, its checks): in the locale's
// character set into a file or a pipe too, so that a pager or a log shows it.
void write_stdout_own(std::string_view text);
// The program's own text on standard error, as write_stdout_own. After a console text
// left without its line feed on the same terminal, it starts on a line of its own; and
// what standard output holds so far goes out before it, so that the two keep their
// order in one file.
void write_stderr(std::string_view text);

}  // namespace platform
