// The FLTK backend: real windows on Linux (X11).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "vcl/backend.h"

namespace vcl::backend {
namespace {

// The designer's sizes are outer ones; FLTK places the client area and the window
// manager draws the frame around it. These are the frame of a classic desktop theme.
constexpr int kFrameSide = 4;
constexpr int kFrameTop = 30;
constexpr int kFrameBottom = 4;

// Japanese sans-serif faces that can stand in for the designer's, best first.
const char* const kJapaneseSans[] = {"MS PGothic",       "IPAPGothic", "IPAexGothic",
                                     "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic",
                                     "IPAGothic"};

Fl_Color color_of(TColor c) { return fl_rgb_color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// FLTK draws "@name" in a label as a symbol; a doubled "@@" is a plain "@".
std::string plain_label(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '@' ? std::string("@@") : std::string(1, c);
  return out;
}

// The FLTK font for a designer's face, bold: the face itself where installed, else a
// Japanese sans-serif, else FLTK's own sans-serif.
Fl_Font font_for(const TFont& font) {
  static std::map<std::string, Fl_Font> cache;
  static int installed = 0;
  auto it = cache.find(font.Name);
  if (it != cache.end()) return it->second;
  if (!installed) installed = Fl::set_fonts(nullptr);

  Fl_Font chosen = font.Bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
  std::vector<std::string> wanted = {platform::cp932_to_utf8(font.Name)};
  wanted.insert(wanted.end(), std::begin(kJapaneseSans), std::end(kJapaneseSans));
  bool found = false;
  for (const std::string& family : wanted) {
    for (int i = 0; i < installed && !found; ++i) {
      const char* raw = Fl::get_font(static_cast<Fl_Font>(i));  // style letter, then family
      found = raw && raw[0] && family == raw + 1;
    }
    if (found) {
      // Xft reads the first letter as the style: B asks for bold, synthesised if need be.
      static Fl_Font next = FL_FREE_FONT;
      Fl::set_font(next, strdup(((font.Bold ? "B" : " ") + family).c_str()));
      chosen = next++;
      break;
    }
  }
  cache[font.Name] = chosen;
  return chosen;
}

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
// the title bar close the window under it. Repainting and the like go on.
int dispatch(int event, Fl_Window* window) {
  if (Application->Busy()) {
    switch (event) {
      case FL_PUSH:
      case FL_RELEASE:
      case FL_DRAG:
      case FL_MOUSEWHEEL:
      case FL_KEYDOWN:
      case FL_KEYUP:
      case FL_SHORTCUT:
      case FL_PASTE:
      case FL_DND_ENTER:
      case FL_DND_DRAG:
      case FL_DND_RELEASE:
      case FL_CLOSE:
        return 1;
    }
  }
  return Fl::handle_(event, window);
}

void style(Fl_Widget* w, const TFont& font) {
  w->labelfont(font_for(font));
  w->labelsize(std::abs(font.Height));
  w->labelcolor(color_of(font.Color));
}

// A modal box with the text and one OK button, centred on the screen.
void modal_box(const std::string& caption, const std::string& text, bool error_icon) {
  const std::string label = plain_label(text);
  fl_font(FL_HELVETICA, 14);
  int tw = 0, th = 0;
  fl_measure(label.c_str(), tw, th, 0);
  const int icon = error_icon ? 50 : 0;
  const int w = std::max(tw + icon + 40, 200);
  const int h = std::max(th, icon ? 36 : 0) + 80;

  Fl_Window box(w, h);
  box.copy_label(caption.c_str());
  // Screen readers and tests read the text from the icon name; it is never shown.
  box.iconlabel(text.c_str());
  if (error_icon) {
    auto* mark = new Fl_Box(FL_OVAL_BOX, 16, 16, 36, 36, "X");
    mark->color(FL_RED);
    mark->labelcolor(FL_WHITE);
    mark->labelfont(FL_HELVETICA_BOLD);
    mark->labelsize(20);
  }
  auto* message = new Fl_Box(20 + icon, 16, tw, th);
  message->copy_label(label.c_str());
  message->labelfont(FL_HELVETICA);
  message->labelsize(14);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  auto* ok = new Fl_Return_Button((w - 80) / 2, h - 44, 80, 28, "OK");
  ok->callback([](Fl_Widget* b, void*) { b->window()->hide(); });
  box.end();
  box.set_modal();
  box.position((Fl::w() - w) / 2, (Fl::h() - h) / 2);
  box.show();
  ok->take_focus();
  while (box.shown()) Fl::wait();
}

// Once the window manager has framed the window, moves and sizes it so that the
// frame's outer rectangle is the designer's.
void fit_frame(Fl_Window& window, const FormResource& r) {
  Display* display = fl_display;
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (extents == 0) return;  // no window manager that tells its frame
  for (int tries = 0; tries < 50; ++tries) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XSync(display, False);
    if (XGetWindowProperty(display, fl_xid(&window), extents, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 4 && format == 32) {
      const long* e = reinterpret_cast<const long*>(data);  // left, right, top, bottom
      // Frame widths: a few pixels each, so int holds them.
      const int left = static_cast<int>(e[0]), right = static_cast<int>(e[1]),
                top = static_cast<int>(e[2]), bottom = static_cast<int>(e[3]);
      XFree(data);
      window.resize(r.left + left, r.top + top, r.width - left - right, r.height - top - bottom);
      return;
    }
    if (data) XFree(data);
    Fl::wait(0.02);
  }
}

}  // namespace

void initialize() {
  Fl::scheme("gtk+");
  Fl::visual(FL_DOUBLE | FL_INDEX);
  Fl::event_dispatch(dispatch);
}

void create_window(TForm& form) {
  const FormResource& r = form.Resource;
  auto* window =
      new Fl_Double_Window(r.left + kFrameSide, r.top + kFrameTop, r.width - 2 * kFrameSide,
                           r.height - kFrameTop - kFrameBottom);
  window->copy_label(r.caption);
  window->color(color_of(r.color));
  for (TComponent* c : form.Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) continue;  // the dialog is not drawn in the window
    const ComponentResource& cr = control->Resource;
    Fl_Widget* w = nullptr;
    switch (cr.kind) {
      case ComponentKind::Label:
        w = new Fl_Box(cr.left, cr.top, cr.width, cr.height);
        w->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
        break;
      case ComponentKind::Button: {
        w = new PushButton(cr.left, cr.top, cr.width, cr.height);
        w->callback([](Fl_Widget*, void* button) { static_cast<TButton*>(button)->Click(); },
                    control);
        break;
      }
      case ComponentKind::Edit: {
        auto* input = new Fl_Input(cr.left, cr.top, cr.width, cr.height);
        input->textfont(font_for(control->Font));
        input->textsize(std::abs(control->Font.Height));
        input->value(cr.caption ? cr.caption : "");
        w = input;
        break;
      }
      case ComponentKind::OpenDialog:
        continue;
    }
    if (cr.kind != ComponentKind::Edit && cr.caption)
      w->copy_label(plain_label(cr.caption).c_str());
    style(w, control->Font);
    if (cr.kind == ComponentKind::Label) {
      // Labels size themselves to their captions, in whatever face stands in. FLTK
      // keeps 3 pixels clear on each side of a left-aligned label.
      int tw = 0, th = 0;
      w->measure_label(tw, th);
      w->resize(cr.left - 3, cr.top, tw + 6, th);
    }
    control->Native = w;
  }
  window->end();
  // Closing from the title bar closes the form as Close does. Escape reaches this
  // callback too: a form without a cancel button ignores it.
  window->callback([](Fl_Widget* w, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    w->hide();
  });
  form.Native = window;
}

void destroy_window(TForm& form) {
  delete static_cast<Fl_Double_Window*>(form.Native);
  form.Native = nullptr;
}

void run(TForm& main_form) {
  auto* window = static_cast<Fl_Double_Window*>(main_form.Native);
  window->show();
  fit_frame(*window, main_form.Resource);
  // A form is sizeable and can be maximised; no control is anchored to the right or
  // bottom, so resizing moves nothing (a window without a resizable child keeps its
  // children where they are). Set after fit_frame: FLTK pins the size of such a
  // window whenever the program resizes it.
  window->size_range(1, 1);
  while (window->shown()) Fl::wait();
}

void close(TForm& form) { static_cast<Fl_Double_Window*>(form.Native)->hide(); }

void set_caption(TForm& form, const std::string& caption) {
  static_cast<Fl_Double_Window*>(form.Native)->copy_label(caption.c_str());
}

void set_busy(TForm& form, bool busy) {
  static_cast<Fl_Double_Window*>(form.Native)->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}

void process_messages() { Fl::check(); }

std::string edit_text(const TEdit& edit) { return static_cast<Fl_Input*>(edit.Native)->value(); }

void set_edit_text(TEdit& edit, const std::string& text) {
  static_cast<Fl_Input*>(edit.Native)->value(text.c_str());
}

DialogResult open_dialog(std::string& chosen, std::string& reason) {
  Fl_Native_File_Chooser dialog;
  // The save type lets the user type a name that does not exist; no overwrite question
  // is asked, since nothing is written to the chosen file.
  dialog.type(Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
  dialog.title("Open");
  std::string folder, file;
  if (!chosen.empty()) {
    std::size_t slash = chosen.rfind('/');
    folder = slash == std::string::npos ? "." : chosen.substr(0, slash + 1);
    file = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    dialog.directory(folder.c_str());
    dialog.preset_file(file.c_str());
  }
  switch (dialog.show()) {
    case 0:
      break;
    case 1:
      return DialogResult::kCancel;
    default:
      reason = dialog.errmsg() ? dialog.errmsg() : "unknown error";
      return DialogResult::kError;
  }
  if (!dialog.filename() || !*dialog.filename()) return DialogResult::kCancel;
  chosen = dialog.filename();
  return DialogResult::kOk;
}

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  modal_box(caption, text, icon == BoxIcon::kError);
}

}  // namespace vcl::backend
