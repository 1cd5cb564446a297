#include "knitbox_window.h"

#include <string>

#include "Unit1.h"
#include "editz.h"
#include "files/paths.h"
#include "window_texts.h"

extern "C" int knitbox_window(const char* piece) {
  restore::set_editz_message(vcl::ShowMessage);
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
