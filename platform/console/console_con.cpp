// Windows console device: "con", which takes code-page-932 bytes as they are. What a
// schedule holds must not act as a command there either (a console with virtual
// terminal processing acts on escape sequences): control bytes show as cat -v shows
// them, on the console and on a standard output that is one; files and pipes get the
// bytes unchanged.
#include <io.h>
#include <windows.h>

#include "console/console.h"
#include "text/cp932.h"

namespace platform {

bool ConsoleDevice::open() {
  close();
  stream_ = std::fopen("con", "w");
  return stream_ != nullptr;
}

void ConsoleDevice::write(std::string_view text) {
  if (!stream_) return;
  const std::string shown = cp932_visible_controls(text);
  std::fwrite(shown.data(), 1, shown.size(), stream_);
}

void ConsoleDevice::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void write_stdout(std::string_view text) {
  static const bool console = [] {
    DWORD mode;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
  }();
  if (console) {
    const std::string shown = cp932_visible_controls(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

}  // namespace platform
