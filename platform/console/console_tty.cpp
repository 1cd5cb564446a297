// Unix console device: the controlling terminal, /dev/tty, in the locale's character
// set.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "text/cp932.h"
#include "text/locale.h"

namespace platform {
namespace {

// A terminal whose locale names no Japanese character set is taken to speak UTF-8, as
// Unix terminals do.
Charset terminal_charset() {
  const Charset charset = user_charset();
  return charset == Charset::kUnknown ? Charset::kUtf8 : charset;
}

// The last console text ended without its line feed.
bool console_line_open = false;

void write_bytes(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

bool ConsoleDevice::open() {
  close();
  stream_ = std::fopen("/dev/tty", "w");
  return stream_ != nullptr;
}

void ConsoleDevice::write(std::string_view text) {
  if (!stream_) return;
  write_bytes(stream_, cp932_for_terminal(text, terminal_charset()));
  if (!text.empty()) console_line_open = text.back() != '\n';
}

void ConsoleDevice::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void write_stderr(std::string_view text) {
  static const bool terminal = isatty(STDERR_FILENO);
  std::fflush(stdout);
  if (terminal) {
    std::string shown = cp932_for_terminal(text, terminal_charset());
    // Standard error is the console device itself (the session's controlling terminal):
    // a console text left open there would run into this one.
    if (console_line_open && tcgetsid(STDERR_FILENO) != -1) shown.insert(0, 1, '\n');
    console_line_open = false;
    write_bytes(stderr, shown);
  } else {
    write_bytes(stderr, cp932_in_charset(text, user_charset()));
  }
}

void write_stdout(std::string_view text) {
  static const bool terminal = isatty(STDOUT_FILENO);
  if (terminal) {
    write_bytes(stdout, cp932_for_terminal(text, terminal_charset()));
  } else {
    // One call per listing line; without the stream's lock (we have one thread), about
    // 6% less time for a 100-year tally.
    fwrite_unlocked(text.data(), 1, text.size(), stdout);
  }
}

void write_stdout_own(std::string_view text) {
  static const bool terminal = isatty(STDOUT_FILENO);
  if (terminal) {
    write_bytes(stdout, cp932_for_terminal(text, terminal_charset()));
  } else {
    write_bytes(stdout, cp932_in_charset(text, user_charset()));
  }
}

}  // namespace platform
