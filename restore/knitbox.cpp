// knitbox: the restore window as a program.
#include <string>

#include "Unit1.h"
#include "files/files.h"
#include "process/startup.h"
#include "texts.h"

namespace {

// piece: a path the program was started with (a desktop's "open with", a file dropped
// on the program's icon), or nullptr.
int knitbox(const char* piece) {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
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
