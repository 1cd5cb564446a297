// knitbox: the restore window as a program.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "command.h"
#include "files/files.h"
#include "process/startup.h"
#include "texts.h"

namespace {

// --help and --version, answered as GNU and Debian tools answer them, without a
// window: on standard output, or on Windows, where a window program has none, in a
// message box. False for any other argument.
bool answered(const char* argument) {
  if (!argument) return false;
  std::string text;
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
    text = restore::text::kHelp;
  } else if (std::strcmp(argument, "--version") == 0) {
    char version[64];
    std::snprintf(version, sizeof version, restore::text::kVersion, KNITROST_VERSION);
    text = std::string(version) + "\n";
  } else {
    return false;
  }
#ifdef _WIN32
  vcl::Application->Title = restore::text::kTitle;
  vcl::ShowMessage(text.substr(0, text.size() - 1));
#else
  std::fputs(text.c_str(), stdout);
#endif
  return true;
}

bool is_restore_option(const char* argument) {
  return argument && (std::strcmp(argument, "--restore") == 0 || std::strcmp(argument, "-r") == 0);
}

// piece: a path the program was started with (a desktop's "open with", a file dropped
// on the program's icon), or nullptr.
int knitbox(const char* piece) {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
  if (answered(piece)) return std::fflush(stdout) == 0 ? 0 : 1;
  try {
    vcl::Application->Initialize();
    vcl::Application->Title = restore::text::kTitle;
    vcl::Application->CreateForm(Form1);
    if (piece) {
      // Taken once the window shows, so that any message about it has the window
      // behind it, as after FILE.
      const std::string path = platform::absolute_path(piece);
      Form1->OnShow = [path](vcl::TObject*) { Form1->TakePiece(path); };
    }
    vcl::Application->Run();
  } catch (const vcl::Exception& e) {
    vcl::Application->ShowException(e);
  } catch (...) {
    // Of any other type: an error box without text.
    vcl::Application->ShowException(vcl::Exception(""));
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

namespace {

// A window program holds no console, so a command prompt would not wait for it and
// its messages would go nowhere: the restore without a window is knitboxc.exe's, in
// this program's folder. Said in a box, with the full path, for the Run dialog.
int point_to_console_program() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  const std::size_t separator = folder.find_last_of("\\/");
  folder = separator == std::string::npos ? std::string() : folder.substr(0, separator + 1);
  vcl::Application->Title = restore::text::kTitle;
  vcl::ShowMessage(std::string(restore::text::kUseConsoleProgram) + "\n" + folder +
                   "knitboxc.exe --restore PIECE...");
  return 2;
}

}  // namespace

// The C runtime splits the command line as for main; its ANSI form keeps a code page
// 932 name's bytes.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc > 1 && is_restore_option(__argv[1])) return point_to_console_program();
  return knitbox(__argc > 1 ? __argv[1] : nullptr);
}
#else
#include "command_console.h"
#include "vcl/layout.h"

int main(int argc, char** argv) {
  if (argc > 1 && is_restore_option(argv[1])) {
    platform::guard_standard_streams();
    platform::report_write_failures();
    platform::allow_many_open_files();
    std::vector<std::string> arguments;
    for (int i = 2; i < argc; ++i) {
      // A piece as a desktop gives it (a file:// address) is that file.
      const auto file = std::strncmp(argv[i], "file:", 5) == 0 ? vcl::FileFromDrop(argv[i])
                                                              : std::nullopt;
      arguments.push_back(file ? *file : argv[i]);
    }
    return restore::run_restore_command(arguments);
  }
  return knitbox(argc > 1 ? argv[1] : nullptr);
}
#endif
