#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "vcl/backend.h"
#include "vcl/scripted.h"

namespace vcl {
namespace scripted {

Script& script() {
  static Script s;
  return s;
}

void reset() { script() = Script(); }

}  // namespace scripted

namespace backend {
namespace {

// An edit box's text lives with its "widget", as it does in a real toolkit.
std::string& text_of(const TEdit& edit) { return *static_cast<std::string*>(edit.Native); }

}  // namespace

void initialize() {}

void create_window(TForm& form) {
  for (TComponent* c : form.Components())
    if (auto* edit = dynamic_cast<TEdit*>(c))
      edit->Native = new std::string(edit->Resource.caption ? edit->Resource.caption : "");
}

void destroy_window(TForm& form) {
  for (TComponent* c : form.Components())
    if (auto* edit = dynamic_cast<TEdit*>(c)) delete &text_of(*edit);
}

void run(TForm& form) { form.Shown(); }
void close(TForm&) { scripted::script().closed = true; }
void set_caption(TForm&, const std::string& caption) {
  scripted::script().titles.push_back(caption);
}
void set_busy(TForm&, bool busy) { scripted::script().busy_cursor = busy; }

void process_messages() {
  // The events there now, as a real loop handles them; one a handler queues waits for
  // the next chance.
  auto& pending = scripted::script().while_busy;
  for (std::size_t n = pending.size(); n > 0 && !pending.empty(); --n) {
    auto event = std::move(pending.front());
    pending.pop_front();
    event();
  }
}

namespace {

// The hand-over between a task's thread and the window's thread.
struct Turns {
  std::mutex mutex;
  std::condition_variable changed;
  bool task_waits = false;   // the task's thread is at a step, waiting to go on
  bool window_turn = false;  // the window's thread took that step's turn
  bool woken = false;        // wake() was called
};

Turns& turns() {
  static Turns t;
  return t;
}

}  // namespace

void task_started() {}

void task_step() {
  if (!scripted::script().steps_in_turn) return;
  Turns& t = turns();
  std::unique_lock<std::mutex> lock(t.mutex);
  t.task_waits = true;
  t.changed.notify_all();
  t.changed.wait(lock, [&t] { return !t.task_waits; });
}

void wake() {
  Turns& t = turns();
  {
    const std::lock_guard<std::mutex> lock(t.mutex);
    t.woken = true;
  }
  t.changed.notify_all();
}

void wait_events() {
  const bool in_turn = scripted::script().steps_in_turn;
  const auto& pending = scripted::script().while_busy;
  Turns& t = turns();
  bool turn = false;
  {
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.window_turn) {  // the step whose turn it was goes on
      t.window_turn = false;
      t.task_waits = false;
      t.changed.notify_all();
    }
    // A short wait at most: a test that never wakes its loop still ends.
    t.changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
      return t.task_waits || t.woken || (!in_turn && !pending.empty());
    });
    t.woken = false;
    turn = t.window_turn = t.task_waits;
  }
  // Stepping in turn, the user's events fall between the task's steps only.
  if (turn || !in_turn) process_messages();
}

std::string edit_text(const TEdit& edit) { return text_of(edit); }
void set_edit_text(TEdit& edit, const std::string& text) { text_of(edit) = text; }

DialogResult open_dialog(std::string& chosen, std::string& reason) {
  scripted::Script& s = scripted::script();
  s.preselected.push_back(chosen);
  if (s.dialog_error) {
    reason = *s.dialog_error;
    s.dialog_error.reset();
    return DialogResult::kError;
  }
  if (s.answers.empty()) return DialogResult::kCancel;
  std::optional<std::string> answer = s.answers.front();
  s.answers.pop_front();
  if (!answer) return DialogResult::kCancel;
  chosen = *answer;
  return DialogResult::kOk;
}

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  scripted::Script& s = scripted::script();
  (icon == BoxIcon::kError ? s.errors : s.messages).push_back(text);
  s.box_threads.push_back(std::this_thread::get_id());
  s.last_caption = caption;
  if (s.echo) {
    std::fflush(stdout);
    std::printf("[%s] %s\n", icon == BoxIcon::kError ? "error" : "message", text.c_str());
    std::fflush(stdout);
  }
}

}  // namespace backend
}  // namespace vcl
