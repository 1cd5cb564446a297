#include <windows.h>

#include <cstdlib>

#include "console.h"
#include "text/locale.h"

namespace restore {
namespace {

// The POSIX numbers, so that the statuses are the same on every system.
constexpr int kInterrupt = 2;  // Ctrl+C, Ctrl+Break
constexpr int kHangUp = 1;     // the console window closed, the user logging off

volatile LONG stop_request = 0;

BOOL WINAPI request_stop(DWORD event) {
  const LONG signal_number =
      event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterrupt : kHangUp;
  InterlockedCompareExchange(&stop_request, signal_number, 0);
  // The system ends the process once this returns from a closed console: wait here
  // while the restore cleans up and the program ends itself.
  if (signal_number == kHangUp) Sleep(INFINITE);
  return TRUE;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Into a file or a pipe the bytes go as they are; a console gets them as UTF-16, so
// that a Japanese name shows whatever the console's code page. The names are the
// ANSI bytes the system gave the program, so they are read in its ANSI code page.
bool write_handle(DWORD which, const std::string& bytes) {
  if (bytes.empty()) return true;
  HANDLE handle = GetStdHandle(which);
  // A program started without the stream (a shortcut of the windowed program) has
  // nowhere to write: nothing failed.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  if (is_console(handle)) {
    const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          nullptr, 0);
    if (count > 0) {
      std::wstring wide(static_cast<std::size_t>(count), L'\0');
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], count);
      DWORD written = 0;
      return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
    }
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace

SystemConsole::SystemConsole() { SetConsoleCtrlHandler(request_stop, TRUE); }

bool SystemConsole::write_to(int which, const std::string& bytes) {
  const auto handle = static_cast<DWORD>(which);
  if (write_handle(handle, bytes)) return true;
  if (failed_.empty())
    failed_ = handle == STD_OUTPUT_HANDLE ? "standard output cannot be written"
                                          : "standard error cannot be written";
  return false;
}

std::string SystemConsole::failed_output() { return failed_; }

void SystemConsole::out(const std::string& bytes) { write_to(static_cast<int>(STD_OUTPUT_HANDLE), bytes); }
void SystemConsole::err(const std::string& bytes) { write_to(static_cast<int>(STD_ERROR_HANDLE), bytes); }

int SystemConsole::err_terminal_width() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!is_console(handle) || !GetConsoleScreenBufferInfo(handle, &info)) return 0;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? width : 80;
}

bool SystemConsole::out_is_terminal() { return is_console(GetStdHandle(STD_OUTPUT_HANDLE)); }

int SystemConsole::stop_signal() { return static_cast<int>(stop_request); }

Language SystemConsole::language() { return platform::user_language(); }

// The console gets the ANSI code page's bytes as UTF-16, files and pipes the bytes.
std::string SystemConsole::own(std::string_view words) { return std::string(words); }

void end_as_stopped(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace restore
