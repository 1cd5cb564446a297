// knitbox: the restore window, or with --restore the same restore without a window.
// The window is a module of its own, loaded only when it is wanted, so that the
// command starts without FLTK, X, fontconfig and FreeType.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_texts.h"
#include "console.h"
#include "options.h"
#include "program_start.h"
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
  std::fprintf(stderr,
               "knitbox: the window cannot be shown: %s\n"
               "knitbox: it comes with the package knitbox-window; without it, "
               "knitbox --restore PIECE... restores\n",
               why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  restore::set_up_process();
  restore::Options options =
      restore::parse_options(std::vector<std::string>(argv + 1, argv + argc), false);
  switch (options.request) {
    case restore::Request::kRestore:
      // A piece as a desktop gives it (a file:// address) is that file.
      for (std::string& piece : options.pieces) {
        if (piece.compare(0, 5, "file:") != 0) continue;
        if (const auto file = vcl::FileFromDrop(piece)) piece = *file;
      }
      return restore::run_restore_command(options.pieces);
    case restore::Request::kWindow:
      // Over SSH or on a console the window has nowhere to show: say what works there.
      if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("knitbox: no display to show the window on; "
                   "knitbox --restore PIECE... restores without one\n",
                   stderr);
        return 1;
      }
      return run_window(options.pieces.empty() ? nullptr : options.pieces.front().c_str());
    case restore::Request::kHelp:
    case restore::Request::kVersion:
    case restore::Request::kUsageError:
      break;
  }
  return restore::answer_on_console(
      options, restore::answer_text(options, restore::text::kLinuxHelp, "knitbox"));
}
