// knitbox: the restore window as a program.
#include "Unit1.h"
#include "process/startup.h"
#include "texts.h"

namespace {

int knitbox() {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
  try {
    vcl::Application->Initialize();
    vcl::Application->Title = restore::text::kTitle;
    vcl::Application->CreateForm(Form1);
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
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return knitbox(); }
#else
int main() { return knitbox(); }
#endif
