// The restore window: FILE picks a piece, EXEC restores, EXIT closes.
#pragma once

#include <string>

#include "inputfile.h"
#include "vcl/vcl.h"

class TForm1 : public vcl::TForm {
 public:  // the designer's components, created from TFORM1
  vcl::TLabel* Label1;
  vcl::TButton* Button1;
  vcl::TButton* Button2;
  vcl::TButton* Button3;
  vcl::TEdit* Edit1;
  vcl::TOpenDialog* OpenDialog1;
  vcl::TLabel* Label2;
  vcl::TLabel* Label3;
  vcl::TLabel* Label4;

  void Button1Click(vcl::TObject* Sender);  // FILE
  void Button2Click(vcl::TObject* Sender);  // EXEC
  void Button3Click(vcl::TObject* Sender);  // EXIT

  explicit TForm1(vcl::TComponent* Owner);

  // A piece named otherwise than through FILE (given when the program starts, or
  // dropped on the window): taken as if the dialog had confirmed it, with FILE's
  // checks and messages, and preselected by the next FILE. Nothing is restored.
  void TakePiece(const std::string& path);

 private:
  // FILE's steps after the dialog: the dialog's FileName is the chosen path.
  void ChoosePiece();
};

extern TForm1* Form1;

// The window's layout as the designer stored it.
extern const vcl::FormResource TFORM1;
