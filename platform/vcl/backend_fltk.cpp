// The FLTK backend: real windows on Linux (X11).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/fl_ask.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/paths.h"
#include "text/cp932.h"
#include "vcl/backend.h"
#include "vcl/face.h"
#include "vcl/gtk_dialog.h"
#include "vcl/layout.h"

#include "program_icon.h"  // made by CMake from the icon's pixels

namespace vcl::backend {
namespace {

// The designer's sizes are outer ones; FLTK places the client area and the window
// manager draws the frame around it. These are the frame of a classic desktop theme.
constexpr int kFrameSide = 4;
constexpr int kFrameTop = 30;
constexpr int kFrameBottom = 4;

// The screen's density, as the desktop tells X programs (Xft.dpi); the designer's
// until the display is open.
int screen_dpi = kDesignDpi;

int scaled(int designer_pixels) { return ScaleToDpi(designer_pixels, screen_dpi); }

// The text size of a message box, at the designer's density.
constexpr int kMessageSize = 14;

// How many message boxes and file dialogs are up: while any is, the form takes no
// input, a drop included.
int modal_depth = 0;

struct ModalScope {
  ModalScope() { ++modal_depth; }
  ~ModalScope() { --modal_depth; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// A text as it is shown: each file name in it (between slashes and line ends, which a
// CP932 character never holds) converted where its bytes are code page 932, from an
// archive made on a Japanese Windows; as it is otherwise.
std::string shown_name(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("/\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    out += ShowAsCp932(part) ? platform::cp932_to_utf8(part) : part;
    if (end < text.size()) out += text[end];
    start = end + 1;
  }
  return out;
}

Fl_Color color_of(TColor c) { return fl_rgb_color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// FLTK draws "@name" in a label as a symbol; a doubled "@@" is a plain "@".
std::string plain_label(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '@' ? std::string("@@") : std::string(1, c);
  return out;
}

// The desktop's Japanese sans-serif is looked for while the display opens: fontconfig's
// set-up and the faces' files on one thread, the X connection and the input method's
// tables on the other, each about a third of the time to the window. Every later search
// (the designer's face) waits for it, and finds fontconfig ready and the faces read.
std::future<void> face_search;

void start_face_search() {
  try {
    face_search = std::async(std::launch::async, [] { JapaneseFace(""); });
  } catch (const std::system_error&) {
    face_search = std::async(std::launch::deferred, [] { JapaneseFace(""); });
  }
}

std::string japanese_face(const std::string& designer_face) {
  if (face_search.valid()) face_search.get();
  return JapaneseFace(designer_face);
}

// The FLTK font for a designer's face (code page 932; empty for the message boxes'):
// the face itself where installed, else the desktop's Japanese sans-serif, else
// FLTK's own sans-serif, which shows Japanese names as boxes.
Fl_Font font_for(const char* face, bool bold) {
  static std::map<std::string, Fl_Font> cache;
  const std::string key = (bold ? "B" : " ") + std::string(face);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Fl_Font chosen = bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
  const std::string family = japanese_face(platform::cp932_to_utf8(face));
  if (!family.empty()) {
    // Xft reads the first letter as the style: B asks for bold, synthesised if need be.
    static Fl_Font next = FL_FREE_FONT;
    Fl::set_font(next, strdup(((bold ? "B" : " ") + family).c_str()));
    chosen = next++;
  }
  cache[key] = chosen;
  return chosen;
}

Fl_Font font_for(const TFont& font) { return font_for(font.Name, font.Bold); }

// The density the desktop set for X programs, or the designer's when none is set.
int read_screen_dpi() {
  fl_open_display();
  const char* value = XGetDefault(fl_display, "Xft", "dpi");
  if (!value) return kDesignDpi;
  const double dpi = std::atof(value);
  return dpi >= 48 && dpi <= 960 ? static_cast<int>(dpi + 0.5) : kDesignDpi;
}

// The form's window: it takes a file dropped anywhere on it, the edit box included,
// which would otherwise paste the dropped address as text.
class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(TForm& form, int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h), form_(form) {}

  TForm& form() { return form_; }

  // The form as its first frame shows it, drawn before the window is mapped into a
  // pixmap that becomes the window's background: the server paints it the moment the
  // window appears, so the client area is never black nor drawn in parts. Once the
  // window has drawn itself, its background is the form's colour again.
  void draw_first_frame_ahead() {
    first_frame_ = fl_create_offscreen(w(), h());
    fl_begin_offscreen(first_frame_);
    clear_damage(FL_DAMAGE_ALL);  // sets the flags, as a first show does
    draw();
    clear_damage();
    fl_end_offscreen();
  }
  void show_first_frame() {
    if (first_frame_) XSetWindowBackgroundPixmap(fl_display, fl_xid(this), first_frame_);
  }
  void flush() override {
    Fl_Double_Window::flush();
    if (!first_frame_) return;
    XSetWindowBackground(fl_display, fl_xid(this), fl_xpixel(color()));
    fl_delete_offscreen(first_frame_);
    first_frame_ = 0;
  }

  // Whether the pointer is over a button that stops a task (EXIT): the one click a busy
  // form takes.
  bool over_stopping_button() const {
    for (int k = 0; k < children(); ++k) {
      Fl_Widget* w = child(k);
      if (!dynamic_cast<Fl_Button*>(w) || !Fl::event_inside(w)) continue;
      auto* button = dynamic_cast<TButton*>(static_cast<TControl*>(w->user_data()));
      return button && button->StopsTaskAndCloses;
    }
    return false;
  }

  int handle(int event) override {
    switch (event) {
      case FL_DND_ENTER:
        Fl::belowmouse(this);  // the drop, and the paste that carries it, come here
        return 1;
      case FL_DND_DRAG:
      case FL_DND_LEAVE:
        return 1;
      case FL_DND_RELEASE:
        dropping_ = true;
        return 1;
      case FL_PASTE:
        if (!dropping_) break;
        dropping_ = false;
        if (auto path = FileFromDrop(Fl::event_text() ? Fl::event_text() : ""))
          form_.FileDropped(*path);
        return 1;
    }
    return Fl_Double_Window::handle(event);
  }

 private:
  TForm& form_;
  bool dropping_ = false;
  Fl_Offscreen first_frame_ = 0;
};

// A push button as Windows has it: Space, and Enter too, click it while it has the
// focus. FLTK's own button takes Space only.
class PushButton : public Fl_Button {
 public:
  using Fl_Button::Fl_Button;
  int handle(int event) override {
    const int key = Fl::event_key();
    if (event == FL_KEYBOARD && Fl::focus() == this && (key == FL_Enter || key == FL_KP_Enter)) {
      do_callback();
      return 1;
    }
    return Fl_Button::handle(event);
  }
};

// While the application is busy, the user's input goes nowhere: a click on EXEC must
// not start a second restore inside the first, nor a key type into the edit box, nor
// the title bar close the window under it. Repainting and the like go on. While a
// message box or a dialog is up, the form refuses a drop (the desktop then shows that
// it was not taken); keys and clicks go to the box, which is modal.
int dispatch(int event, Fl_Window* window) {
  if (modal_depth > 0 && window && dynamic_cast<FormWindow*>(window)) {
    switch (event) {
      case FL_DND_ENTER:
      case FL_DND_DRAG:
      case FL_DND_RELEASE:
      case FL_PASTE:
        return 0;
      case FL_PUSH:
        // A click on the form gives the focus back to what is in front of it (a window
        // manager that keeps a modal dialog in front does so itself).
        if (!present_open_dialog() && Fl::modal()) Fl::modal()->show();
        return 1;
      case FL_RELEASE:
      case FL_KEYDOWN:
      case FL_KEYUP:
      case FL_SHORTCUT:
      case FL_CLOSE:
        return 1;  // the desktop's dialog is no FLTK window: FLTK would let these through
    }
  }
  if (Application->Busy()) {
    // The ways to stop the task stay open: the close box and Alt+F4 (FL_CLOSE), EXIT,
    // and Escape.
    auto* form_window = dynamic_cast<FormWindow*>(window);
    switch (event) {
      case FL_CLOSE:
        if (form_window) form_window->form().CloseRequested();
        return 1;
      case FL_KEYDOWN:
      case FL_SHORTCUT:
        if (form_window && Fl::event_key() == FL_Escape) form_window->form().EscapePressed();
        return 1;
      case FL_PUSH:
      case FL_RELEASE:
        if (form_window && form_window->over_stopping_button()) break;
        return 1;
    }
    switch (event) {
      case FL_DRAG:
      case FL_MOUSEWHEEL:
      case FL_KEYDOWN:
      case FL_KEYUP:
      case FL_SHORTCUT:
      case FL_PASTE:
      case FL_DND_ENTER:
      case FL_DND_DRAG:
      case FL_DND_RELEASE:
        return 1;
    }
  }
  return Fl::handle_(event, window);
}

void style(Fl_Widget* w, const TFont& font) {
  w->labelfont(font_for(font));
  w->labelsize(scaled(std::abs(font.Height)));
  w->labelcolor(color_of(font.Color));
}

// Sets an X property of atoms on a window.
void set_atoms(Window xid, const char* property, std::initializer_list<const char*> values) {
  std::vector<Atom> atoms;
  for (const char* v : values) atoms.push_back(XInternAtom(fl_display, v, False));
  XChangeProperty(fl_display, xid, XInternAtom(fl_display, property, False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

// A message box as a desktop shows a dialog: a dialog window, kept in front of the
// form, not listed in the task bar, with no minimise or maximise. These are read when
// the window is mapped: it is withdrawn, marked, and mapped again.
void make_dialog(Fl_Window& box) {
  const Window xid = fl_xid(&box);
  XWithdrawWindow(fl_display, xid, fl_screen);
  XSync(fl_display, False);
  set_atoms(xid, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
  set_atoms(xid, "_NET_WM_STATE", {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR"});
  // Motif hints: functions move and close; decorations border, title and menu.
  const long hints[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  const Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  if (Fl_Window* form = Fl::first_window()) {
    for (; form && form == &box; form = Fl::next_window(form)) {
    }
    if (form) XSetTransientForHint(fl_display, xid, fl_xid(form));
  }
  XMapWindow(fl_display, xid);
  XSync(fl_display, False);
}

// FLTK's own sans-serif, which its file chooser and our message boxes use, as the
// desktop's Japanese one: file names in Japanese show as themselves, not as boxes.
// Looked for when the first of them is shown: the form needs it not, and the search
// (fontconfig's set-up, the faces' files) would keep the window from the screen.
void use_japanese_sans() {
  static const bool done = [] {
    const std::string sans = japanese_face("");
    if (!sans.empty()) {
      Fl::set_font(FL_HELVETICA, strdup((" " + sans).c_str()));
      Fl::set_font(FL_HELVETICA_BOLD, strdup(("B" + sans).c_str()));
    }
    return true;
  }();
  (void)done;
}

// A modal box with the text and one OK button, centred on the screen. A text wider
// than three quarters of the screen wraps; one taller is cut at the screen's foot.
void modal_box(const std::string& caption, const std::string& text, bool error_icon) {
  const ModalScope modal;
  use_japanese_sans();
  const Fl_Font face = font_for("", false);
  const int size = scaled(kMessageSize);
  fl_font(face, size);
  const std::string shown = shown_name(text);
  std::string wrapped;
  for (const std::string& line :
       WrapText(shown, WrapWidth(error_icon, screen_dpi, Fl::w()), [](const std::string& s) {
         return static_cast<int>(fl_width(s.c_str()));
       })) {
    if (!wrapped.empty()) wrapped += '\n';
    wrapped += line;
  }
  const std::string label = plain_label(wrapped);
  int tw = 0, th = 0;
  fl_measure(label.c_str(), tw, th, 0);
  const MessageBoxLayout l = PlanMessageBox(tw, th, error_icon, screen_dpi, Fl::h());

  Fl_Window box(l.width, l.height);
  box.copy_label(caption.c_str());
  // Screen readers and tests read the text from the icon name; it is never shown.
  box.iconlabel(shown.c_str());
  // The form's background, as Windows gives its boxes the dialog colour of the form.
  if (Fl_Window* form = Fl::first_window()) box.color(form->color());
  if (error_icon) {
    auto* mark = new Fl_Box(FL_OVAL_BOX, scaled(16), scaled(16), scaled(36), scaled(36), "X");
    mark->color(FL_RED);
    mark->labelcolor(FL_WHITE);
    mark->labelfont(FL_HELVETICA_BOLD);
    mark->labelsize(scaled(20));
  }
  auto* message = new Fl_Box(l.text_x, l.text_y, l.text_width, l.text_height);
  message->copy_label(label.c_str());
  message->labelfont(face);
  message->labelsize(size);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  auto* ok = new Fl_Return_Button((l.width - scaled(80)) / 2, l.button_y, scaled(80),
                                  scaled(28), "OK");
  ok->labelsize(scaled(14));
  ok->callback([](Fl_Widget* b, void*) { b->window()->hide(); });
  box.end();
  box.set_modal();
  box.size_range(l.width, l.height, l.width, l.height);
  box.position((Fl::w() - l.width) / 2, (Fl::h() - l.height) / 2);
  box.show();
  make_dialog(box);
  // FLTK declares WM_ICON_NAME a Latin-1 STRING whatever it holds: it is set again in
  // the form the property's readers expect, STRING for Latin-1 text and COMPOUND_TEXT
  // beyond it (_NET_WM_ICON_NAME holds the UTF-8).
  char* icon_name[] = {const_cast<char*>(shown.c_str())};
  XTextProperty property;
  if (Xutf8TextListToTextProperty(fl_display, icon_name, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMIconName(fl_display, fl_xid(&box), &property);
    XFree(property.value);
  }
  ok->take_focus();
  while (box.shown()) Fl::wait();
}

// The frame the window manager draws around a window: left, right, top, bottom.
struct Frame {
  int left = kFrameSide, right = kFrameSide, top = kFrameTop, bottom = kFrameBottom;
  bool operator==(const Frame& o) const {
    return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
  }
};

// The window's _NET_FRAME_EXTENTS, where the window manager has set it.
std::optional<Frame> frame_of(Window xid) {
  const Atom extents = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False);
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::optional<Frame> frame;
  if (XGetWindowProperty(fl_display, xid, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && count == 4 && format == 32) {
    const long* e = reinterpret_cast<const long*>(data);
    // A few pixels each, so int holds them.
    frame = Frame{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                  static_cast<int>(e[3])};
  }
  if (data) XFree(data);
  return frame;
}

// The window manager is asked, before the form is shown, what frame it will give it
// (_NET_REQUEST_FRAME_EXTENTS, on a window of its own that is never mapped), so that
// the form is mapped at its designed outer size and not resized after its first frame.
// It answers while the form is being built.
Window frame_probe = 0;
Frame assumed_frame;

bool window_manager_supports(const char* what) {
  const Atom supported = XInternAtom(fl_display, "_NET_SUPPORTED", False);
  const Atom wanted = XInternAtom(fl_display, what, False);
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), supported, 0, 4096, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, wanted) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// Whether a window manager that follows the desktop's standard (EWMH) runs, as FLTK
// tells it: the window it names on the root names itself. Only there may the focus be
// given to a control before its window shows (FLTK would show it at once otherwise).
bool ewmh_window_manager() {
  const Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto named = [check](Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(fl_display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
      found = static_cast<Window>(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    return found;
  };
  const Window child = named(RootWindow(fl_display, fl_screen));
  return child != 0 && named(child) == child;
}

void ask_for_the_frame() {
  if (!window_manager_supports("_NET_REQUEST_FRAME_EXTENTS")) return;
  const Window root = RootWindow(fl_display, fl_screen);
  frame_probe = XCreateSimpleWindow(fl_display, root, 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(fl_display, frame_probe, PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = frame_probe;
  request.xclient.message_type = XInternAtom(fl_display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(fl_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(fl_display);
}

// The frame the window manager said it will draw, waited for a tenth of a second at
// most; else the frame of a classic desktop theme, which fit_frame corrects once the
// form is framed.
Frame the_frame() {
  if (!frame_probe) return Frame();
  std::optional<Frame> frame = frame_of(frame_probe);
  for (int waited = 0; !frame && waited < 100; waited += 5) {
    pollfd x{ConnectionNumber(fl_display), POLLIN, 0};
    poll(&x, 1, 5);
    XEvent e;
    while (XCheckTypedWindowEvent(fl_display, frame_probe, PropertyNotify, &e)) {
    }
    frame = frame_of(frame_probe);
  }
  XDestroyWindow(fl_display, frame_probe);
  frame_probe = 0;
  return frame.value_or(Frame());
}

// Moves and sizes the window so that its frame's outer rectangle is the designer's,
// scaled to the screen: where the designer put it, unless the scaled form would pass
// the work area's edge (then moved inside).
void place(Fl_Window& window, const FormResource& r, const Frame& frame) {
  int ax, ay, aw, ah;
  Fl::screen_work_area(ax, ay, aw, ah);
  const int x = FitOnScreen(r.left, scaled(r.width), ax, aw);
  const int y = FitOnScreen(r.top, scaled(r.height), ay, ah);
  window.resize(x + frame.left, y + frame.top, scaled(r.width) - frame.left - frame.right,
                scaled(r.height) - frame.top - frame.bottom);
  assumed_frame = frame;
}

// Once the window manager has framed the form: where its frame is not the one the form
// was placed for (a window manager that does not say ahead), placed again.
int fit_frame(void* event, void* data) {
  const auto* e = static_cast<const XEvent*>(event);
  auto* window = static_cast<FormWindow*>(data);
  if (e->type != PropertyNotify || !window->shown() || e->xproperty.window != fl_xid(window) ||
      e->xproperty.atom != XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False))
    return 0;
  if (const std::optional<Frame> frame = frame_of(fl_xid(window)); frame && !(*frame == assumed_frame))
    place(*window, window->form().Resource, *frame);
  return 0;
}

}  // namespace

void initialize() {
  start_face_search();
  // A task's thread wakes the event loop through Fl::awake, whose channel this opens;
  // the window's thread holds the lock but while it waits for events.
  Fl::lock();
  Fl::scheme("gtk+");
  Fl::visual(FL_DOUBLE | FL_INDEX);
  Fl::event_dispatch(dispatch);
  screen_dpi = read_screen_dpi();
  ask_for_the_frame();
  // The window's class ties it to knitbox.desktop (StartupWMClass) on a desktop; the
  // icon shows in title bars and the task list.
  Fl_Window::default_xclass(kProgramClass);
  const Fl_RGB_Image icon(kProgramIcon, kProgramIconSize, kProgramIconSize, 4);
  Fl_Window::default_icon(&icon);
}

void create_window(TForm& form) {
  const FormResource& r = form.Resource;
  const int width = scaled(r.width), height = scaled(r.height);
  auto* window = new FormWindow(form, r.left + kFrameSide, r.top + kFrameTop,
                                width - 2 * kFrameSide, height - kFrameTop - kFrameBottom);
  window->copy_label(r.caption);
  window->color(color_of(r.color));
  for (TComponent* c : form.Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) continue;  // the dialog is not drawn in the window
    const ComponentResource& cr = control->Resource;
    const int x = scaled(cr.left), y = scaled(cr.top), w_ = scaled(cr.width),
              h_ = scaled(cr.height);
    Fl_Widget* w = nullptr;
    switch (cr.kind) {
      case ComponentKind::Label:
        w = new Fl_Box(x, y, w_, h_);
        w->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
        break;
      case ComponentKind::Button: {
        w = new PushButton(x, y, w_, h_);
        w->callback([](Fl_Widget*, void* button) { static_cast<TButton*>(button)->Click(); },
                    control);
        break;
      }
      case ComponentKind::Edit: {
        auto* input = new Fl_Input(x, y, w_, h_);
        input->value(cr.caption ? cr.caption : "");
        w = input;
        break;
      }
      case ComponentKind::OpenDialog:
        continue;
    }
    if (cr.kind != ComponentKind::Edit && cr.caption)
      w->copy_label(plain_label(cr.caption).c_str());
    control->Native = w;
  }
  // A form is sizeable and can be maximised; no control is anchored to the right or
  // bottom, so resizing moves nothing. The resizable box, empty and in the far
  // corner, keeps every control where it is; a window without one would have its
  // size pinned by FLTK whenever the program sets it.
  auto* corner = new Fl_Box(window->w(), window->h(), 0, 0);
  window->resizable(corner);
  window->end();
  window->size_range(1, 1);
  // Closing from the title bar closes the form as Close does. Escape reaches this
  // callback too: a form without a cancel button ignores it.
  window->callback([](Fl_Widget* w, void*) {
    TForm& closed = static_cast<FormWindow*>(w)->form();
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
      closed.EscapePressed();
      return;
    }
    closed.CloseRequested();
  });
  form.Native = window;
}

// The controls' faces and the labels' sizes, which need the fonts: given once the
// window is on its way to the screen, before its first frame is drawn.
void style_window(TForm& form) {
  const FormResource& r = form.Resource;
  for (TComponent* c : form.Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control || !control->Native) continue;
    auto* w = static_cast<Fl_Widget*>(control->Native);
    const ComponentResource& cr = control->Resource;
    if (cr.kind == ComponentKind::Edit) {
      auto* input = static_cast<Fl_Input*>(w);
      input->textfont(font_for(control->Font));
      input->textsize(scaled(std::abs(control->Font.Height)));
    }
    style(w, control->Font);
    if (cr.kind != ComponentKind::Label) continue;
    // Labels size themselves to their captions. A stand-in face wider than the
    // designer's is drawn smaller only where the caption would run into the control
    // beside it ("FILE=" into the edit box). FLTK keeps 3 pixels clear on each side of
    // a left-aligned label.
    const int room = scaled(label_room(form, *control, r.width - 2 * kFrameSide));
    w->labelsize(FitFontSize(w->labelsize(), room, [w](int size) {
      w->labelsize(size);
      int tw = 0, th = 0;
      w->measure_label(tw, th);
      return tw;
    }));
    int tw = 0, th = 0;
    w->measure_label(tw, th);
    const std::optional<Box> beside = text_box_beside(form, *control);
    const int x = scaled(cr.left), y = scaled(cr.top);
    const int top = beside ? CentredTop(scaled(beside->top), scaled(beside->height), th) : y;
    w->resize(x - 3, top, tw + 6, th);
  }
}

void destroy_window(TForm& form) {
  delete static_cast<Fl_Double_Window*>(form.Native);
  form.Native = nullptr;
}

void run(TForm& main_form) {
  auto* window = static_cast<FormWindow*>(main_form.Native);
  // Everything the first frame needs comes before the window is shown: the faces and
  // the labels' sizes, the place and size the frame leaves, the focus on the first
  // button, and the frame itself, drawn ahead.
  style_window(main_form);
  place(*window, main_form.Resource, the_frame());
  if (ewmh_window_manager()) {
    for (int k = 0; k < window->children(); ++k) {
      Fl_Widget* w = window->child(k);
      if (w->visible_focus() && w->takesevents() && dynamic_cast<Fl_Button*>(w)) {
        Fl::focus(w);
        break;
      }
    }
  }
  window->draw_first_frame_ahead();
  Fl::add_system_handler(fit_frame, window);
  // Resizable from the start: a window manager frames such a window with its resize
  // handles, which the frame measured ahead includes.
  window->show();
  window->show_first_frame();
  XFlush(fl_display);
  main_form.Shown();
  while (window->shown()) Fl::wait();
  Fl::remove_system_handler(fit_frame);
}

void close(TForm& form) {
  static_cast<Fl_Double_Window*>(form.Native)->hide();
  // Gone from the screen now, not when the program has ended (after the leak checks of
  // a test build, say).
  Fl::flush();
}

void set_caption(TForm& form, const std::string& caption) {
  static_cast<Fl_Double_Window*>(form.Native)->copy_label(caption.c_str());
}

void set_busy(TForm& form, bool busy) {
  static_cast<Fl_Double_Window*>(form.Native)->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}

void process_messages() { Fl::check(); }

// A fraction of a second, in case a wake went astray; a wake or an event ends it sooner.
void wait_events() { Fl::wait(0.25); }

void wake() { Fl::awake(); }

// Niced, as a background job is: on a machine whose processors the copy and the
// kernel's write-back keep busy, the window's thread still gets its turn at once.
void task_started() { (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10); }

void task_step() {}

// What the program set in each edit box, where it is shown converted: the box gives
// back these bytes while it still shows what was set.
std::map<const Fl_Input*, std::pair<std::string, std::string>>& set_texts() {
  static std::map<const Fl_Input*, std::pair<std::string, std::string>> texts;  // bytes, shown
  return texts;
}

std::string edit_text(const TEdit& edit) {
  const auto* input = static_cast<const Fl_Input*>(edit.Native);
  const auto it = set_texts().find(input);
  if (it != set_texts().end() && it->second.second == input->value()) return it->second.first;
  return input->value();
}

void set_edit_text(TEdit& edit, const std::string& text) {
  auto* input = static_cast<Fl_Input*>(edit.Native);
  const std::string shown = shown_name(text);
  set_texts()[input] = {text, shown};
  input->value(shown.c_str());
  // A path wider than the box shows from its start, the folders first.
  input->position(0);
}

namespace {

// The first widget of type W in group and the groups inside it.
template <typename W>
W* find_in(Fl_Group* group) {
  for (int k = 0; k < group->children(); ++k) {
    if (auto* found = dynamic_cast<W*>(group->child(k))) return found;
    if (auto* inner = group->child(k)->as_group())
      if (W* found = find_in<W>(inner)) return found;
  }
  return nullptr;
}

// FLTK's chooser draws a name as UTF-8: one that is code page 932 bytes (from an archive
// made on a Japanese Windows) came out as boxes and stray letters, in the list and in
// the name field. Each is shown converted instead, once FLTK has put it there; folders
// keep their bytes, which FLTK opens them by.
void show_cp932_names(Fl_Window& chooser) {
  if (auto* list = find_in<Fl_File_Browser>(&chooser)) {
    for (int line = 1; line <= list->size(); ++line) {
      const std::string name = list->text(line) ? list->text(line) : "";
      if (!name.empty() && name.back() != '/' && ShowAsCp932(name))
        list->text(line, platform::cp932_to_utf8(name).c_str());
    }
  }
  if (auto* field = find_in<Fl_File_Input>(&chooser)) {
    const std::string typed = field->value() ? field->value() : "";
    const std::string shown = shown_name(typed);
    if (shown != typed) field->value(shown.c_str());
  }
}

// The file a path confirmed in the chooser names: the path itself where it exists, else
// the entry of its folder that the chooser showed by that name; nothing when neither.
std::optional<std::string> file_confirmed(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return path;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
  }
  const std::optional<std::string> name = NameShownAs(path.substr(folder.size()), names, shown_name);
  if (!name) return std::nullopt;
  return folder + *name;
}

// FLTK's own chooser, where the desktop's is not to be had. It is told that the name
// may be new, so that it lets a converted name through: whether the file exists is
// asked here instead, of the file the name stands for, as FLTK asks it.
DialogResult fltk_chooser(const DialogStart& start, std::string& chosen) {
  use_japanese_sans();
  Fl_File_Chooser dialog(nullptr, nullptr, Fl_File_Chooser::SINGLE | Fl_File_Chooser::CREATE,
                         "Open");
  dialog.newButton->deactivate();  // no new folder: this chooser opens files
  if (!start.folder.empty()) dialog.directory(start.folder.c_str());
  if (!start.file.empty()) dialog.value(start.file.c_str());
  for (;;) {
    dialog.show();
    Fl_Window* window = nullptr;
    for (Fl_Window* w = Fl::first_window(); w && !window; w = Fl::next_window(w))
      if (find_in<Fl_File_Browser>(w)) window = w;
    while (dialog.shown()) {
      if (window) show_cp932_names(*window);
      Fl::wait();
    }
    if (dialog.count() == 0 || !dialog.value() || !*dialog.value()) return DialogResult::kCancel;
    if (const std::optional<std::string> file = file_confirmed(dialog.value())) {
      chosen = *file;
      return DialogResult::kOk;
    }
    fl_alert("%s", Fl_File_Chooser::existing_file_label);
  }
}

}  // namespace

// Neither GTK's dialog nor FLTK's chooser fails: each is confirmed or cancelled.
DialogResult open_dialog(std::string& chosen, std::string& /*reason*/) {
  const ModalScope modal;
  // FLTK and the desktop's dialog keep paths in buffers of FL_PATH_MAX bytes and may
  // overrun them: they are handed only what they can hold. A longer path the user
  // types is still taken.
  const DialogStart start = PlanOpenDialog(chosen, platform::working_folder(), FL_PATH_MAX);
  if (gtk_dialog_available()) return gtk_open_dialog(start, chosen);
  return fltk_chooser(start, chosen);
}

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  modal_box(caption, text, icon == BoxIcon::kError);
}

}  // namespace vcl::backend
