// The backend-independent part of the class library.
#include "vcl/vcl.h"

#include <algorithm>

#include "vcl/backend.h"

namespace vcl {

// Never destroyed: tearing windows down while the process exits would race the
// toolkit's own clean-up. It stays reachable, so leak checkers stay quiet.
TApplication* Application = new TApplication;

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->owned_.push_back(this);
}

TComponent::~TComponent() {
  // Destroy in reverse order of creation, as owners do.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete *it;
}

TControl::TControl(TComponent* owner, const ComponentResource& resource, const TFont& font)
    : TComponent(owner), Resource(resource), Font(resource.font ? *resource.font : font) {
  Name = resource.name;
}

void TButton::Click() {
  if (!OnClick) return;
  try {
    OnClick(this);
  } catch (const std::exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
}

TEdit::TEdit(TComponent* owner, const ComponentResource& resource, const TFont& font)
    : TControl(owner, resource, font), value(resource.caption ? resource.caption : "") {}

TEdit::TextProperty::operator std::string() const { return backend::edit_text(edit_); }

TEdit::TextProperty& TEdit::TextProperty::operator=(const std::string& text) {
  edit_.value = text;
  backend::set_edit_text(edit_, text);
  return *this;
}

bool TOpenDialog::Execute() {
  std::string chosen = FileName;
  if (!backend::open_dialog(chosen)) return false;
  FileName = chosen;
  return true;
}

TForm::TForm(TComponent* owner, const FormResource& resource)
    : TComponent(owner), Resource(resource) {
  Name = resource.name;
  for (const ComponentResource& r : resource.components) {
    TComponent* c = nullptr;
    switch (r.kind) {
      case ComponentKind::Label:
        c = new TLabel(this, r, resource.font);
        break;
      case ComponentKind::Button:
        c = new TButton(this, r, resource.font);
        break;
      case ComponentKind::Edit:
        c = new TEdit(this, r, resource.font);
        break;
      case ComponentKind::OpenDialog:
        c = new TOpenDialog(this);
        c->Name = r.name;
        break;
    }
    components_.push_back(c);
  }
  backend::create_window(*this);
}

TForm::~TForm() { backend::destroy_window(*this); }

void TForm::Close() { backend::close(*this); }

void TApplication::Initialize() { backend::initialize(); }

void TApplication::Run() {
  if (MainForm) backend::run(*MainForm);
}

void TApplication::ShowException(const std::exception& e) {
  backend::message_box(Title, e.what(), backend::BoxIcon::kError);
}

void ShowMessage(const std::string& text) {
  backend::message_box(Application->Title, text, backend::BoxIcon::kPlain);
}

}  // namespace vcl
