// The backend-independent part of the class library.
#include "vcl/vcl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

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
  const std::string text = e.what();
  Synchronize([&] { backend::message_box(Title, text, backend::BoxIcon::kError); });
}

void ShowMessage(const std::string& text) {
  Application->Synchronize(
      [&] { backend::message_box(Application->Title, text, backend::BoxIcon::kPlain); });
}

// What a task's thread and the window's thread share while the task runs.
struct TaskState {
  // Written by the task's thread, read by the window's.
  std::atomic<bool> begun{false};
  std::atomic<std::uint64_t> total{0};
  std::atomic<std::uint64_t> done{0};
  std::atomic<bool> finished{false};
  // The task's thread alone: the share it last woke the window's thread for.
  int announced = -1;
  // The window's thread alone: the form's own title, and the one it shows now.
  std::string caption, shown;
  // No thread could be had: the task runs on the window's thread, which handles the
  // events between its steps, as often as the task's own thread would be answered.
  bool inline_run = false;
  std::chrono::steady_clock::time_point handled;
  // A call the task's thread waits to have run on the window's thread (Synchronize).
  std::mutex mutex;
  std::condition_variable answered;
  const std::function<void()>* call = nullptr;
  std::exception_ptr call_failure;
};

namespace {

// On a task's own thread, its state; elsewhere nullptr.
thread_local TaskState* running_task = nullptr;

// Handled this often while a task runs on the window's own thread: a stop is answered
// within a hundredth of a second, a tenth being what a person notices.
constexpr auto kHandleEvery = std::chrono::milliseconds(10);

// The title as the task and the user's requests have it now; set where it changed.
void show_progress(TaskState& state) {
  TForm* form = Application->MainForm;
  if (!form) return;
  const bool begun = state.begun.load();
  const std::optional<std::uint64_t> total =
      begun ? std::optional<std::uint64_t>(state.total.load()) : std::nullopt;
  const std::string title = TaskCaption(state.caption, total, state.done.load(),
                                        Application->Stop() != TApplication::StopRequest::kNone);
  if (title == state.shown) return;
  state.shown = title;
  form->SetCaption(title);
}

// Runs the call the task's thread waits for, if any, and lets the task go on.
void run_waiting_call(TaskState& state) {
  const std::function<void()>* call = nullptr;
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    call = state.call;
  }
  if (!call) return;
  std::exception_ptr failure;
  try {
    (*call)();
  } catch (...) {
    failure = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.call = nullptr;
    state.call_failure = failure;
  }
  state.answered.notify_all();
}

// At each step of a task: the window's thread gets its turn.
void take_step(TaskState& state) {
  if (!state.inline_run) {
    backend::task_step();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - state.handled < kHandleEvery) return;
  state.handled = now;
  backend::process_messages();
  show_progress(state);
}

}  // namespace

void TApplication::RequestStop(StopRequest request) {
  if (busy_ == 0 || request <= stop_.load()) return;
  stop_ = request;
  // Said at once: the task hears it only at its next step, which a slow disk may hold.
  if (task_) show_progress(*task_);
}

void TApplication::Synchronize(const std::function<void()>& call) {
  TaskState* state = running_task;
  if (!state) {
    call();
    return;
  }
  std::unique_lock<std::mutex> lock(state->mutex);
  state->call = &call;
  backend::wake();
  state->answered.wait(lock, [state] { return state->call == nullptr; });
  if (std::exception_ptr failure = std::exchange(state->call_failure, nullptr))
    std::rethrow_exception(failure);
}

void TApplication::RunTask(const std::function<void(TTask& task)>& work) {
  TaskState state;
  TTask task(state);
  TaskState* const outer = task_;
  if (busy_++ == 0) stop_ = StopRequest::kNone;
  task_ = &state;
  TForm* const form = MainForm;
  if (form) {
    state.caption = state.shown = form->Caption();
    backend::set_busy(*form, true);
  }
  std::exception_ptr failure;
  const auto run = [&] {
    try {
      work(task);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread worker;
  try {
    worker = std::thread([&] {
      running_task = &state;
      backend::task_started();
      run();
      state.finished = true;
      backend::wake();
    });
  } catch (const std::system_error&) {
    state.inline_run = true;
  }
  if (worker.joinable()) {
    // Nothing below throws: the event handlers that run here catch what they raise.
    for (;;) {
      run_waiting_call(state);
      show_progress(state);
      if (state.finished) break;
      backend::wait_events();
    }
    worker.join();
  } else {
    run();
  }
  task_ = outer;
  backend::process_messages();
  if (form) {
    form->SetCaption(state.caption);
    backend::set_busy(*form, false);
  }
  --busy_;
  if (failure) std::rethrow_exception(failure);
}

void TTask::Begin(std::uint64_t total) {
  state_.total = total;
  state_.begun = true;
  Step(0);
}

void TTask::Step(std::uint64_t done) {
  state_.done = done;
  const int percent = SharePercent(state_.total.load(), done);
  if (percent != state_.announced) {
    state_.announced = percent;
    if (!state_.inline_run) backend::wake();
  }
  take_step(state_);
}

bool TTask::StopRequested() {
  take_step(state_);
  return Application->stop_.load() != TApplication::StopRequest::kNone;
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
