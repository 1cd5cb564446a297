// knitbox: the restore window as a program.
#include <cstdio>
#include <cstring>
#include <string>

#include "Unit1.h"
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
// The C runtime splits the command line as for main; its ANSI form keeps a code page
// 932 name's bytes.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return knitbox(__argc > 1 ? __argv[1] : nullptr);
}
#else
int main(int argc, char** argv) { return knitbox(argc > 1 ? argv[1] : nullptr); }
#endif
