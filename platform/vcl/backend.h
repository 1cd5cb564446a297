// What a window backend supplies to the class library. One implementation is linked
// into each program: FLTK, Win32, or the scripted one of the tests.
#pragma once

#include <optional>
#include <string>

#include "vcl/layout.h"
#include "vcl/vcl.h"

namespace vcl::backend {

// Shared by the backends (vcl.cpp): how wide, in the designer's pixels, a label of the
// form may be drawn before it reaches the control to its right, or the edge of a client
// area client_width wide (see LabelRoom).
int label_room(const TForm& form, const TControl& label, int client_width);
// The designer's box of the text box beside a label, if any (see TextBoxBeside).
std::optional<Box> text_box_beside(const TForm& form, const TControl& label);

void initialize();
// Builds the native window and its controls from form.Resource, in creation order.
void create_window(TForm& form);
void destroy_window(TForm& form);
// Shows the window and dispatches events until it is closed.
void run(TForm& main_form);
void close(TForm& form);
void set_caption(TForm& form, const std::string& caption);
// The busy cursor over the form, or its own one again.
void set_busy(TForm& form, bool busy);
// Handles the events already waiting, without waiting for more. While the application
// is busy, clicks and keys are dropped here.
void process_messages();
// Waits until an event comes or wake() is called, or a fraction of a second has
// passed, and handles what came as process_messages does. The window's thread waits
// here while a task runs on a thread of its own.
void wait_events();
// From any thread: the window's thread returns from wait_events soon.
void wake();
// On a task's thread as it starts: the task yields the processors to the window's
// thread (and to the display server), which must answer at once however busy the task
// keeps them.
void task_started();
// From a task's thread, at each of its steps. The scripted backend gives the window's
// thread its turn here, so that a test's events fall between the task's steps as the
// test planned them; the real backends do nothing.
void task_step();

std::string edit_text(const TEdit& edit);
void set_edit_text(TEdit& edit, const std::string& text);

// The user's answer to the file-open dialog: a file confirmed (chosen holds its path),
// the dialog cancelled, or the dialog failed (reason holds the system's word on why).
// chosen holds the preselected path on entry.
enum class DialogResult { kOk, kCancel, kError };
DialogResult open_dialog(std::string& chosen, std::string& reason);

enum class BoxIcon { kPlain, kError };
void message_box(const std::string& caption, const std::string& text, BoxIcon icon);

}  // namespace vcl::backend
