#include "Unit1.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "joinpieces.h"
#include "piece_name.h"
#include "window_texts.h"

TForm1* Form1 = nullptr;
char inputfile[restore::kLongestPiecePath + 1];
int inputdefined = 0;

TForm1::TForm1(vcl::TComponent* Owner) : vcl::TForm(Owner, TFORM1) {
  Label1 = Find<vcl::TLabel>("Label1");
  Button1 = Find<vcl::TButton>("Button1");
  Button2 = Find<vcl::TButton>("Button2");
  Button3 = Find<vcl::TButton>("Button3");
  Edit1 = Find<vcl::TEdit>("Edit1");
  OpenDialog1 = Find<vcl::TOpenDialog>("OpenDialog1");
  Label2 = Find<vcl::TLabel>("Label2");
  Label3 = Find<vcl::TLabel>("Label3");
  Label4 = Find<vcl::TLabel>("Label4");
  // The resource names each button's handler; these are the published ones. A name
  // that is none of them is a broken resource, and says so.
  const struct {
    const char* name;
    void (TForm1::*handler)(vcl::TObject*);
  } kHandlers[] = {{"Button1Click", &TForm1::Button1Click},
                   {"Button2Click", &TForm1::Button2Click},
                   {"Button3Click", &TForm1::Button3Click}};
  for (const vcl::ComponentResource& r : TFORM1.components) {
    if (!r.on_click) continue;
    const auto* h = std::find_if(std::begin(kHandlers), std::end(kHandlers), [&](const auto& k) {
      return std::strcmp(k.name, r.on_click) == 0;
    });
    if (h == std::end(kHandlers)) throw vcl::Exception(std::string("no handler ") + r.on_click);
    auto handler = h->handler;
    Find<vcl::TButton>(r.name)->OnClick = [this, handler](vcl::TObject* s) { (this->*handler)(s); };
  }
  OnFileDropped = [this](const std::string& path) { TakePiece(path); };
  // EXIT closes the window; during a restore it stops the restore first, which leaves
  // NAME as it was.
  Button3->StopsTaskAndCloses = true;
}

void TForm1::Button1Click(vcl::TObject*) {
  if (!OpenDialog1->Execute()) return;
  ChoosePiece();
}

void TForm1::TakePiece(const std::string& path) {
  OpenDialog1->FileName = path;
  ChoosePiece();
}

void TForm1::ChoosePiece() {
  Edit1->Text = OpenDialog1->FileName;
  const std::string path = Edit1->Text;
  if (const auto base = restore::base_of_piece(path)) {
    std::memcpy(inputfile, base->c_str(), base->size() + 1);
    Edit1->Text = inputfile;
    inputdefined = 1;
    return;
  }
  // A rejected path stays in inputfile where it fits, as it was copied there to be
  // looked at; it is not restored, since inputdefined says so.
  if (path.size() < sizeof inputfile) {
    std::memcpy(inputfile, path.c_str(), path.size() + 1);
  } else {
    inputfile[0] = '\0';
  }
  for (const std::string& text : restore::rejected_piece_texts(path)) vcl::ShowMessage(text);
  Edit1->Text = "";
  inputdefined = 0;
}

void TForm1::Button2Click(vcl::TObject*) {
  if (inputdefined == 1) {
    restore::joinpieces();
    return;
  }
  vcl::ShowMessage(restore::text::kInputNotDefined);
}

void TForm1::Button3Click(vcl::TObject*) { Close(); }
