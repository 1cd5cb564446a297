// A small window class library of our own, with the names and the behaviour that the
// restore window was written against: an application object, a form built from a
// form resource, labels, buttons, an edit box, a file-open dialog and message boxes.
//
// Only what the window uses is here. The look and the event loop come from a backend
// chosen at link time: FLTK for Linux, a scripted one for tests, Win32 for Windows.
// Texts are byte strings, passed to the backend unchanged.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

// The library's exception class; one that escapes an event handler is shown in an
// error box and the program goes on.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

using TColor = unsigned;  // 0xBBGGRR, as the resource stores it
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clBtnFace = 0xF0F0F0;
constexpr int SHIFTJIS_CHARSET = 128;

struct TFont {
  const char* Name = "";  // face name, code page 932
  int Charset = SHIFTJIS_CHARSET;
  TColor Color = clWindowText;
  int Height = -16;  // negative: character height in pixels
  bool Bold = false;
};

enum class ComponentKind { Label, Button, Edit, OpenDialog };

// One component of a form resource. Positions are in the form's client area.
struct ComponentResource {
  const char* name;
  ComponentKind kind;
  int left, top, width, height;
  const char* caption;   // or the edit box's text
  int tab_order;         // -1 for components that take no focus
  const char* on_click;  // name of the handler, or nullptr
  const TFont* font;     // nullptr: the form's font
};

// A window's layout, as the designer stored it.
struct FormResource {
  const char* name;
  const char* caption;
  int left, top, width, height;  // outer position and size on the screen
  TColor color;
  TFont font;
  int pixels_per_inch;
  std::vector<ComponentResource> components;  // in creation order
};

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns the components created with it as owner, and destroys them with itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;

 private:
  std::vector<TComponent*> owned_;
};

class TForm;

class TControl : public TComponent {
 public:
  TControl(TComponent* owner, const ComponentResource& resource, const TFont& font);

  const ComponentResource& Resource;
  TFont Font;
  void* Native = nullptr;  // the backend's widget
};

class TLabel : public TControl {
  using TControl::TControl;
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  TNotifyEvent OnClick;
  // Runs OnClick as the message loop does: an exception that escapes it is shown in
  // the application's error box.
  void Click();
};

class TEdit : public TControl {
 public:
  TEdit(TComponent* owner, const ComponentResource& resource, const TFont& font);

  // Edit1->Text = "..."; std::string s = Edit1->Text;
  class TextProperty {
   public:
    explicit TextProperty(TEdit& edit) : edit_(edit) {}
    operator std::string() const;
    TextProperty& operator=(const std::string& text);

   private:
    TEdit& edit_;
  } Text{*this};

  std::string value;  // the text, where the backend keeps no widget of its own
};

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // Shows the modal file-open dialog: true when the user confirmed a file, whose full
  // path is then in FileName; false when cancelled. The file need not exist. The last
  // confirmed path is preselected the next time.
  bool Execute();
  std::string FileName;
};

class TForm : public TComponent {
 public:
  TForm(TComponent* owner, const FormResource& resource);
  ~TForm() override;

  template <typename T>
  T* Find(const char* name) const {
    for (TComponent* c : components_)
      if (c->Name == name) return dynamic_cast<T*>(c);
    return nullptr;
  }
  const std::vector<TComponent*>& Components() const { return components_; }
  const FormResource& Resource;
  void* Native = nullptr;  // the backend's window

  // Closes the window; closing the main form ends Application->Run.
  void Close();

 private:
  std::vector<TComponent*> components_;
};

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}
  void Initialize();
  // Creates the form, stores it in reference and, for the first one, makes it the main
  // form.
  template <typename T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (!MainForm) MainForm = reference;
  }
  // Shows the main form and dispatches events until it is closed.
  void Run();
  // The exception's message in an error box captioned with the title.
  void ShowException(const std::exception& e);

  std::string Title;
  TForm* MainForm = nullptr;
};

extern TApplication* Application;

// A modal message box with the text and one OK button, no icon, centred on the
// screen, captioned with the application's title.
void ShowMessage(const std::string& text);

}  // namespace vcl
