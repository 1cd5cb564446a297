// knitbox: the restore window, or with --restore the same restore without a window.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "knitbox_window.h"
#include "process/startup.h"
#include "texts.h"

namespace {

bool is_help_option(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

bool is_restore_option(const char* argument) {
  return std::strcmp(argument, "--restore") == 0 || std::strcmp(argument, "-r") == 0;
}

// --help and --version, answered as GNU and Debian tools answer them, without a
// window; nullopt for any other argument.
std::optional<std::string> answer_to(const char* argument) {
  if (is_help_option(argument)) return std::string(restore::text::kHelp);
  if (std::strcmp(argument, "--version") != 0) return std::nullopt;
  char version[64];
  std::snprintf(version, sizeof version, restore::text::kVersion, KNITROST_VERSION);
  return std::string(version) + "\n";
}

void set_up_streams() {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
}

}  // namespace

#ifdef _WIN32
// The window library first: windows.h defines some of its names as macros.
#include "vcl/vcl.h"

#include <windows.h>

#include "files/files.h"

namespace {

// A window program has no standard output: its answers come in a message box.
int show_in_box(const std::string& text) {
  vcl::Application->Title = restore::text::kTitle;
  vcl::ShowMessage(text);
  return 0;
}

// A window program holds no console, so a command prompt would not wait for it and
// its messages would go nowhere: the restore without a window is knitboxc.exe's, in
// this program's folder. Said in a box, with the full path, for the Run dialog.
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
  set_up_streams();
  const char* first = __argc > 1 ? __argv[1] : nullptr;
  if (first && is_restore_option(first)) return point_to_console_program();
  if (first) {
    if (const auto answer = answer_to(first)) return show_in_box(answer->substr(0, answer->size() - 1));
  }
  return knitbox_window(first);
}
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "command_console.h"
#include "vcl/layout.h"

namespace {

// The window's module: beside the program in the build tree, under the library
// folder once installed. Looked for only from the program's own place, never from
// the working folder or the environment.
int run_window(const char* piece) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
  folder = folder.substr(0, folder.rfind('/') + 1);
  std::string why = folder.empty() ? "the program's own folder is unknown" : "";
  for (const std::string& place : {folder, folder + KNITBOX_WINDOW_DIR "/"}) {
    if (!why.empty()) break;
    const std::string module = place + "knitbox-window.so";
    if (access(module.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      why = dlerror();
      break;
    }
    auto* window = reinterpret_cast<int (*)(const char*)>(dlsym(handle, "knitbox_window"));
    if (!window) {
      why = module + " holds no window";
      break;
    }
    return window(piece);
  }
  if (why.empty())
    why = "knitbox-window.so is in neither " + folder + " nor " + folder + KNITBOX_WINDOW_DIR;
  std::fprintf(stderr, "knitbox: the window cannot be shown: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  set_up_streams();
  const char* first = argc > 1 ? argv[1] : nullptr;
  if (first && is_restore_option(first)) {
    std::vector<std::string> arguments;
    for (int i = 2; i < argc; ++i) {
      // A piece as a desktop gives it (a file:// address) is that file.
      const auto file = std::strncmp(argv[i], "file:", 5) == 0 ? vcl::FileFromDrop(argv[i])
                                                              : std::nullopt;
      arguments.push_back(file ? *file : argv[i]);
    }
    return restore::run_restore_command(arguments);
  }
  if (first) {
    if (const auto answer = answer_to(first)) {
      std::fputs(answer->c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return run_window(first);
}
#endif
