// knitbox.exe: the restore window. A window program holds no console, so every answer
// it gives without the window comes in a message box.
// The window library first: windows.h defines some of its names as macros.
#include "vcl/vcl.h"

#include <windows.h>

#include <string>
#include <vector>

#include "command_texts.h"
#include "files/paths.h"
#include "knitbox_window.h"
#include "options.h"
#include "program_start.h"
#include "window_texts.h"

namespace {

int show_in_box(const std::string& text) {
  vcl::Application->Title = restore::text::kTitle;
  vcl::ShowMessage(text);
  return 0;
}

// A command prompt would not wait for a window program and its messages would go
// nowhere: the restore without a window is knitboxc.exe's, in this program's folder.
// Said in a box, with the full path, for the Run dialog.
int point_to_console_program() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string folder = platform::folder_of(std::string(path, length), true);
  show_in_box(std::string(restore::text::kUseConsoleProgram) + "\n" + folder +
              "knitboxc.exe --restore PIECE...");
  return 2;
}

}  // namespace

// The C runtime splits the command line as for main; its ANSI form keeps a code page
// 932 name's bytes.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  restore::set_up_process();
  const restore::Options options =
      restore::parse_options(std::vector<std::string>(__argv + 1, __argv + __argc), false);
  switch (options.request) {
    case restore::Request::kWindow:
      return knitbox_window(options.pieces.empty() ? nullptr : options.pieces.front().c_str());
    case restore::Request::kRestore:
      return point_to_console_program();
    case restore::Request::kHelp:
    case restore::Request::kVersion:
    case restore::Request::kUsageError:
      break;
  }
  std::string answer = restore::answer_text(options, restore::text::kWindowsHelp, "knitbox");
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  show_in_box(answer);
  return options.request == restore::Request::kUsageError ? 2 : 0;
}
