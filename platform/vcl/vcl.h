// A small window class library of our own, with the names and the behaviour that the
// restore window was written against: an application object, a form built from a
// form resource, labels, buttons, an edit box, a file-open dialog and message boxes.
//
// Only what the window uses is here. The look and the event loop come from a backend
// chosen at link time: FLTK for Linux, a scripted one for tests, Win32 for Windows.
// Texts are byte strings, passed to the backend unchanged.
#pragma once

#include <atomic>
#include <cstdint>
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
  const char* on_click;  // name of the handler, or nullptr
  const TFont* font;     // nullptr: the form's font
};

// A window's layout, as the designer stored it, at 96 pixels per inch.
struct FormResource {
  const char* name;
  const char* caption;
  int left, top, width, height;  // outer position and size on the screen
  TColor color;
  TFont font;
  // In creation order, which is also the tab order of the buttons and edit boxes;
  // the first of them has the focus when the window opens.
  std::vector<ComponentResource> components;
};

struct TaskState;
class TTask;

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
  // A button that closes the form (EXIT): while the application is busy with a task,
  // its click asks the task to stop and the form to close after it. Any other
  // button's click is ignored then.
  bool StopsTaskAndCloses = false;
  // Runs OnClick as the message loop does: an exception that escapes it is shown in
  // the application's error box. Ignored while the application is busy, but for a
  // button that StopsTaskAndCloses.
  void Click();
};

class TEdit : public TControl {
 public:
  using TControl::TControl;

  // Edit1->Text = "..."; std::string s = Edit1->Text;
  class TextProperty {
   public:
    explicit TextProperty(TEdit& edit) : edit_(edit) {}
    operator std::string() const;
    TextProperty& operator=(const std::string& text);

   private:
    TEdit& edit_;
  } Text{*this};
};

// Runs an event handler as the message loop does: not while the application is busy,
// and an exception that escapes it is shown in the application's error box.
void Dispatch(const std::function<void()>& handler);

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // Shows the modal file-open dialog: true when the user confirmed a file, whose full
  // path is then in FileName; false when cancelled. The last confirmed path (or one
  // put in FileName) is preselected the next time; the first time, the dialog opens
  // in the working folder. When the dialog itself fails (a path longer than the
  // system's dialog takes, say), throws Exception with kDialogError and the system's
  // reason, which the application's error box shows.
  bool Execute();
  std::string FileName;

  static constexpr char kDialogError[] = "FILE DIALOG ERROR: ";
};

class TForm : public TComponent {
 public:
  TForm(TComponent* owner, const FormResource& resource);
  ~TForm() override;

  // The component of that name and class; a name the resource does not hold, or a
  // component of another class, throws, so that a misspelt name cannot pass unseen.
  template <typename T>
  T* Find(const std::string& name) const {
    for (TComponent* c : components_)
      if (c->Name == name)
        if (auto* found = dynamic_cast<T*>(c)) return found;
    throw Exception("no such component: " + name);
  }
  const std::vector<TComponent*>& Components() const { return components_; }
  const FormResource& Resource;
  void* Native = nullptr;  // the backend's window

  // Closes the window; closing the main form ends Application->Run.
  void Close();
  // Called by the backend. The user asked to close the window (its close box, Alt+F4,
  // the system menu): it closes, or while a task runs, the task is asked to stop and
  // the window closes after it. Escape on the window: while a task runs, the task is
  // asked to stop and the window stays; otherwise nothing (the form has no cancel
  // button).
  void CloseRequested();
  void EscapePressed();

  // The title bar's text; the resource's caption at first.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // Run once the window is on the screen, as the message loop runs a click handler.
  TNotifyEvent OnShow;
  // A file dropped on the window, or handed to the program when it starts: its path.
  std::function<void(const std::string& path)> OnFileDropped;

  // Called by the backend.
  void Shown();
  void FileDropped(const std::string& path);

 private:
  std::vector<TComponent*> components_;
  std::string caption_;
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

  // True while a task runs (RunTask): clicks and keys on the windows are ignored, but
  // for the requests to stop the task.
  bool Busy() const { return busy_ > 0; }

  // What the user asked of the task under way: nothing, to stop it (Escape), or to stop
  // it and close the main form (its close box, EXIT). Kept until the next task starts.
  enum class StopRequest { kNone, kStop, kStopAndClose };
  StopRequest Stop() const { return stop_.load(); }
  // From the window's thread, while a task runs: the task hears it at its next step,
  // and the main form's title says at once that the task is stopping.
  void RequestStop(StopRequest request);

  // Runs work on a thread of its own and handles the windows' events meanwhile, as a
  // VCL program's worker thread runs beside its message loop; returns once work has
  // returned, and throws what escaped it. While it runs, the busy cursor shows over the
  // main form, the windows are repainted, clicks and keys on them are ignored (but for
  // the ways to stop), and the main form's title tells how far the task is ("Form1 -
  // 37%") or that it is stopping ("Form1 - stopping"). The title and cursor are given
  // back at the end, once the events that came meanwhile were handled as the task's:
  // a close asked at its very end is a request to close once the task's outcome is
  // shown, never a click lost to a message box.
  void RunTask(const std::function<void(TTask& task)>& work);

  // Runs call on the window's thread and returns when it has: a task's thread shows a
  // message box this way. From the window's thread itself, call runs at once.
  void Synchronize(const std::function<void()>& call);

 private:
  friend class TTask;
  int busy_ = 0;
  std::atomic<StopRequest> stop_{StopRequest::kNone};
  TaskState* task_ = nullptr;  // the task under way, for the window's thread
};

extern TApplication* Application;

// What a task sees of the windows while it runs (TApplication::RunTask). For the task's
// own thread; each call is cheap enough for every block of a copy.
class TTask {
 public:
  explicit TTask(TaskState& state) : state_(state) {}
  // The task will do total units of work in all.
  void Begin(std::uint64_t total);
  // done units are finished: the title shows the share when it changes.
  void Step(std::uint64_t done);
  // Whether the user asked the task to stop: it should end at its next step, leaving
  // things as they were. A read of what the window's thread set, never a wait for it.
  bool StopRequested();

 private:
  TaskState& state_;
};

// A modal message box with the text and one OK button, no icon, centred on the
// screen, captioned with the application's title.
void ShowMessage(const std::string& text);

}  // namespace vcl
