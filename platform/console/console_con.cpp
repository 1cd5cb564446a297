// Windows console device: "con". What a schedule holds must not act as a command there
// (a console with virtual terminal processing acts on escape sequences): control bytes
// show as cat -v shows them. A console is written in UTF-16, so that the Japanese shows
// whatever its code page; files and pipes get the CP932 bytes unchanged.
#include <io.h>
#include <windows.h>

#include <string>

#include "console/console.h"
#include "text/cp932.h"

namespace platform {
namespace {

HANDLE handle_of(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// CP932 text on a console: as UTF-16 with its control bytes visible. False when the
// console would not take it, so that the caller writes the bytes instead.
bool write_console(HANDLE handle, std::string_view text) {
  const std::string shown = cp932_visible_controls(text);
  if (shown.empty()) return true;
  const int count = MultiByteToWideChar(932, 0, shown.data(), static_cast<int>(shown.size()), nullptr, 0);
  if (count <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(932, 0, shown.data(), static_cast<int>(shown.size()), &wide[0], count);
  DWORD written = 0;
  return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

// The last console text ended without its line feed.
bool console_line_open = false;

void write_stream(std::FILE* stream, std::string_view text) {
  static const bool out_console = is_console(handle_of(stdout));
  static const bool err_console = is_console(handle_of(stderr));
  const bool console = stream == stdout ? out_console : err_console;
  if (stream == stderr) {
    std::fflush(stdout);
    // A process has one console: a console text left open there would run into this.
    const bool line_open = console && console_line_open;
    console_line_open = false;
    if (line_open) write_stream(stderr, "\n");
  }
  if (console) {
    std::fflush(stream);
    if (write_console(handle_of(stream), text)) return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

bool ConsoleDevice::open() {
  close();
  stream_ = std::fopen("con", "w");
  return stream_ != nullptr;
}

void ConsoleDevice::write(std::string_view text) {
  if (!stream_) return;
  if (!text.empty()) console_line_open = text.back() != '\n';
  if (is_console(handle_of(stream_)) && write_console(handle_of(stream_), text)) return;
  const std::string shown = cp932_visible_controls(text);
  std::fwrite(shown.data(), 1, shown.size(), stream_);
}

void ConsoleDevice::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void write_stdout(std::string_view text) { write_stream(stdout, text); }
// Windows' own character set for Japanese is CP932: files and pipes get the bytes.
void write_stdout_own(std::string_view text) { write_stream(stdout, text); }
void write_stderr(std::string_view text) { write_stream(stderr, text); }

}  // namespace platform
