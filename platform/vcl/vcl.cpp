// The backend-independent part of the class library.
#include "vcl/vcl.h"

#include <algorithm>

#include "vcl/backend.h"
#include "vcl/layout.h"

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

void Dispatch(const std::function<void()>& handler) {
  if (Application->Busy()) return;
  try {
    handler();
  } catch (const std::exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
}

void TButton::Click() {
  if (Application->Busy()) {
    if (StopsTaskAndCloses) Application->RequestStop(TApplication::StopRequest::kStopAndClose);
    return;
  }
  if (OnClick) Dispatch([this] { OnClick(this); });
}

TEdit::TextProperty::operator std::string() const { return backend::edit_text(edit_); }

TEdit::TextProperty& TEdit::TextProperty::operator=(const std::string& text) {
  backend::set_edit_text(edit_, text);
  return *this;
}

bool TOpenDialog::Execute() {
  std::string chosen = FileName, reason;
  switch (backend::open_dialog(chosen, reason)) {
    case backend::DialogResult::kOk:
      FileName = chosen;
      return true;
    case backend::DialogResult::kCancel:
      return false;
    case backend::DialogResult::kError:
      break;
  }
  // Not a cancel: the user chose and nothing happened. The error box says why.
  throw Exception(std::string(kDialogError) + reason);
}

TForm::TForm(TComponent* owner, const FormResource& resource)
    : TComponent(owner), Resource(resource), caption_(resource.caption) {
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

void TForm::CloseRequested() {
  if (Application->Busy()) {
    Application->RequestStop(TApplication::StopRequest::kStopAndClose);
    return;
  }
  Close();
}

void TForm::EscapePressed() { Application->RequestStop(TApplication::StopRequest::kStop); }

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  backend::set_caption(*this, caption);
}

void TForm::Shown() {
  if (OnShow) Dispatch([this] { OnShow(this); });
}

void TForm::FileDropped(const std::string& path) {
  if (OnFileDropped) Dispatch([this, &path] { OnFileDropped(path); });
}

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

namespace {

// Often enough that a stop is answered at once (within a hundredth of a second, a tenth
// being what a person notices), the window repaints smoothly, and Windows never takes
// it for hung; a look for events costs microseconds.
constexpr auto kHandleEvery = std::chrono::milliseconds(10);

}  // namespace

TProgress::TProgress(std::uint64_t total)
    : total_(total), handled_(std::chrono::steady_clock::now()) {
  if (Application->busy_++ == 0) Application->stop_ = TApplication::StopRequest::kNone;
  if (TForm* form = Application->MainForm) {
    caption_ = form->Caption();
    backend::set_busy(*form, true);
  }
  Step(0);
}

void TProgress::Step(std::uint64_t done) {
  done_ = done;
  // A task may do more than it announced (a file that grew): the title stops at 100%.
  const int percent = total_ && done < total_ ? static_cast<int>(done * 100 / total_) : 100;
  const auto now = std::chrono::steady_clock::now();
  if (percent != percent_) {
    percent_ = percent;
    if (TForm* form = Application->MainForm)
      form->SetCaption(caption_ + " - " + std::to_string(percent) + "%");
  } else if (now - handled_ < kHandleEvery) {
    return;
  }
  handled_ = now;
  backend::process_messages();
}

void TProgress::End() {
  if (ended_) return;
  ended_ = true;
  backend::process_messages();
  if (TForm* form = Application->MainForm) {
    form->SetCaption(caption_);
    backend::set_busy(*form, false);
  }
  --Application->busy_;
}

namespace backend {

int label_room(const TForm& form, const TControl& label, int client_width) {
  std::vector<Box> others;
  for (TComponent* c : form.Components())
    if (auto* other = dynamic_cast<TControl*>(c); other && other != &label)
      others.push_back({other->Resource.left, other->Resource.top, other->Resource.width,
                        other->Resource.height});
  const ComponentResource& r = label.Resource;
  return LabelRoom({r.left, r.top, r.width, r.height}, others, client_width);
}

std::optional<Box> text_box_beside(const TForm& form, const TControl& label) {
  std::vector<Box> edits;
  for (TComponent* c : form.Components())
    if (auto* edit = dynamic_cast<TEdit*>(c))
      edits.push_back({edit->Resource.left, edit->Resource.top, edit->Resource.width,
                       edit->Resource.height});
  const ComponentResource& r = label.Resource;
  return TextBoxBeside({r.left, r.top, r.width, r.height}, edits);
}

}  // namespace backend

}  // namespace vcl
