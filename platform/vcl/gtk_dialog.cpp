// The desktop's own Open dialog, GTK's, with the last piece selected in it. FLTK's
// wrapper of the same dialog (1.3) opens it in the right folder but selects nothing,
// so the dialog is made here, through the GTK library the desktop has (loaded when
// asked for, as FLTK loads it: knitbox does not depend on GTK).
#include "vcl/gtk_dialog.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace vcl::backend {
namespace {

// GTK's and GLib's types and values that the dialog needs, from their public API.
using GtkWidget = void;
using GCallback = void (*)();
constexpr int kActionOpen = 0;        // GTK_FILE_CHOOSER_ACTION_OPEN
constexpr int kResponseNone = -1;     // GTK_RESPONSE_NONE
constexpr int kResponseAccept = -3;   // GTK_RESPONSE_ACCEPT
constexpr int kResponseCancel = -6;   // GTK_RESPONSE_CANCEL
constexpr int kResponseDeleted = -4;  // GTK_RESPONSE_DELETE_EVENT: the window was closed

struct Gtk {
  bool loaded = false;
  bool three = false;  // GTK 3 (else 2)
  int (*init_check)(int*, char***);
  GtkWidget* (*dialog_new)(const char*, void*, int, const char*, ...);
  int (*set_current_folder)(GtkWidget*, const char*);
  int (*set_filename)(GtkWidget*, const char*);
  char* (*get_filename)(GtkWidget*);
  void (*show_now)(GtkWidget*);
  void* (*get_window)(GtkWidget*);
  unsigned long (*xid_of)(void*);
  unsigned long (*connect)(void*, const char*, GCallback, void*, void*, int);
  int (*events_pending)();
  int (*main_iteration)();
  void (*destroy)(GtkWidget*);
  void (*g_free)(void*);
  char* (*display_basename)(const char*);
  void (*set_modal)(GtkWidget*, int);
  void (*set_skip_taskbar)(GtkWidget*, int);
  void (*present)(GtkWidget*);
  Display* (*x_display)();
};

// The dialog while it is up, for present_open_dialog.
GtkWidget* open_dialog_up = nullptr;

// GTK talks to the X server over a connection of its own. The user may end it (xkill
// on the dialog, or on GTK's hidden leader window): that is GTK gone, not knitbox. An
// end of FLTK's own connection is FLTK's to handle, as it always did.
Display* gtk_display = nullptr;
XIOErrorHandler fltk_io_error = nullptr;
volatile bool gtk_lost = false;

int on_io_error(Display* display) {
  if (display != gtk_display && fltk_io_error) return fltk_io_error(display);
  gtk_lost = true;
  return 0;
}

// Xlib ends the program after an I/O error unless the connection has a handler of its
// own for that (libX11 1.7 and later): GTK's has one that does not.
void keep_going_without_gtk(Display*, void*) { gtk_lost = true; }

template <typename F>
bool symbol(void* library, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(library, name));
  return to != nullptr;
}

const Gtk& gtk() {
  static Gtk g = [] {
    Gtk l{};
    void* glib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    void* gobject = dlopen("libgobject-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    // As FLTK: GTK 2 first, which Debian's desktops still carry, then GTK 3.
    void* lib = dlopen("libgtk-x11-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) {
      lib = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_GLOBAL);
      l.three = lib != nullptr;
    }
    if (!glib || !gobject || !lib) return l;
    l.loaded = symbol(lib, "gtk_init_check", l.init_check) &&
               symbol(lib, "gtk_file_chooser_dialog_new", l.dialog_new) &&
               symbol(lib, "gtk_file_chooser_set_current_folder", l.set_current_folder) &&
               symbol(lib, "gtk_file_chooser_set_filename", l.set_filename) &&
               symbol(lib, "gtk_file_chooser_get_filename", l.get_filename) &&
               symbol(lib, "gtk_widget_show_now", l.show_now) &&
               symbol(lib, "gtk_widget_get_window", l.get_window) &&
               symbol(lib, l.three ? "gdk_x11_window_get_xid" : "gdk_x11_drawable_get_xid",
                      l.xid_of) &&
               symbol(gobject, "g_signal_connect_data", l.connect) &&
               symbol(lib, "gtk_events_pending", l.events_pending) &&
               symbol(lib, "gtk_main_iteration", l.main_iteration) &&
               symbol(lib, "gtk_widget_destroy", l.destroy) && symbol(glib, "g_free", l.g_free) &&
               symbol(glib, "g_filename_display_basename", l.display_basename) &&
               symbol(lib, "gtk_window_set_modal", l.set_modal) &&
               symbol(lib, "gtk_window_set_skip_taskbar_hint", l.set_skip_taskbar) &&
               symbol(lib, "gtk_window_present", l.present) &&
               symbol(lib, "gdk_x11_get_default_xdisplay", l.x_display);
    return l;
  }();
  return g;
}

void note_response(GtkWidget*, int response, void* to) { *static_cast<int*>(to) = response; }

// What the dialog knows while it is up: the file last selected in its list, by its
// own bytes, which the location field cannot hold for a name that is not UTF-8.
struct Selection {
  const Gtk* gtk;
  GtkWidget* dialog;
  std::string file;
};

void note_selection(GtkWidget*, void* to) {
  auto* selection = static_cast<Selection*>(to);
  if (char* name = selection->gtk->get_filename(selection->dialog)) {
    struct stat st;
    if (stat(name, &st) == 0 && S_ISREG(st.st_mode)) selection->file = name;
    selection->gtk->g_free(name);
  }
}

// The file the user chose, as the file system names it. A name that is not UTF-8 (code
// page 932, from an archive made on a Japanese Windows) GTK shows by its display form
// (U+FFFD for each byte it cannot read, then "(invalid encoding)" or its translation);
// where the user confirmed the location field, which holds that form, GTK hands it
// back as if it were the name. Such a path names nothing: the file of its folder whose
// display form it is was meant. Where the field holds only the start of display forms
// (GTK completes what several names share as the field opens: "\uFFFDe\uFFFDX.0" for
// NAME.01 and NAME.02), the file selected in the list, whose form starts so, was meant.
std::string file_meant(const Gtk& g, const std::string& chosen, const std::string& selected) {
  struct stat st;
  const std::size_t slash = chosen.rfind('/');
  if (stat(chosen.c_str(), &st) == 0 || slash == std::string::npos) return chosen;
  const std::string folder = chosen.substr(0, slash + 1), typed = chosen.substr(slash + 1);
  if (!selected.empty() && selected.compare(0, folder.size(), folder) == 0 &&
      selected.find('/', folder.size()) == std::string::npos) {
    char* shown = g.display_basename(selected.c_str());
    const bool starts = shown && !typed.empty() && std::string(shown).compare(0, typed.size(), typed) == 0;
    g.g_free(shown);
    if (starts) return selected;
  }
  std::string meant = chosen;
  if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      char* shown = g.display_basename(entry->d_name);
      // GTK adds a note after the display form, in the desktop's language.
      const std::string form = shown ? shown : "";
      const bool same = shown && (typed == form || (typed.rfind(form + " (", 0) == 0 && typed.back() == ')'));
      g.g_free(shown);
      if (same) {
        meant = folder + entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return meant;
}

}  // namespace

bool gtk_dialog_available() {
  if (!Fl::option(Fl::OPTION_FNFC_USES_GTK) || !gtk().loaded || gtk_lost) return false;
  static const bool initialised = [] {
    // GDK puts its own X error handlers in place, which end the program at any X error
    // (a drop whose source went away meanwhile, say) and at the loss of any connection:
    // FLTK's, which warns and goes on, is put back, and the loss of GTK's connection
    // ends GTK alone.
    fl_open_display();
    const XErrorHandler fltk_handler = XSetErrorHandler(nullptr);
    XSetErrorHandler(fltk_handler);
    fltk_io_error = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(fltk_io_error);
    // The form is an X window, and the dialog is made transient for it through its XID:
    // under a Wayland session GTK 3 is asked for X as well (XWayland).
    setenv("GDK_BACKEND", "x11", 1);
    const bool ok = gtk().init_check(nullptr, nullptr) != 0;
    XSetErrorHandler(fltk_handler);
    XSetIOErrorHandler(on_io_error);
    if (ok) {
      gtk_display = gtk().x_display();
      using SetExit = void (*)(Display*, XIOErrorExitHandler, void*);
      if (auto set_exit = reinterpret_cast<SetExit>(dlsym(RTLD_DEFAULT, "XSetIOErrorExitHandler")))
        set_exit(gtk_display, keep_going_without_gtk, nullptr);
    }
    return ok;
  }();
  // A connection the user ended while no dialog was up (xkill on GTK's hidden leader
  // window) is found now, by a round trip, before GTK waits on it for a window.
  if (initialised && gtk_display && !gtk_lost) XSync(gtk_display, False);
  if (gtk_lost) Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  return initialised && !gtk_lost;
}

DialogResult gtk_open_dialog(const DialogStart& start, std::string& chosen) {
  const Gtk& g = gtk();
  GtkWidget* dialog = g.dialog_new("Open", nullptr, kActionOpen, g.three ? "_Cancel" : "gtk-cancel",
                                   kResponseCancel, g.three ? "_Open" : "gtk-open",
                                   kResponseAccept, nullptr);
  if (!dialog) return DialogResult::kError;
  // A dialog of the form: modal, and not listed in the task bar on its own.
  g.set_modal(dialog, 1);
  g.set_skip_taskbar(dialog, 1);
  // The last piece selected in its folder; the first time, the working folder.
  if (!start.folder.empty()) g.set_current_folder(dialog, start.folder.c_str());
  if (!start.folder.empty() && !start.file.empty()) {
    const std::string path =
        start.folder + (start.folder.back() == '/' ? "" : "/") + start.file;
    g.set_filename(dialog, path.c_str());
  }
  int response = kResponseNone;
  g.connect(dialog, "response", reinterpret_cast<GCallback>(note_response), &response, nullptr, 0);
  Selection selection{&g, dialog, {}};
  g.connect(dialog, "selection-changed", reinterpret_cast<GCallback>(note_selection), &selection,
            nullptr, 0);
  g.show_now(dialog);
  open_dialog_up = dialog;
  // In front of the form, as a dialog of it.
  if (Fl_Window* form = Fl::first_window())
    if (void* window = g.get_window(dialog))
      XSetTransientForHint(fl_display, g.xid_of(window), fl_xid(form));
  // GTK's events and FLTK's both, so that the form is still drawn; the form takes no
  // input meanwhile (the backend's dispatch drops it while a dialog is up).
  while (response == kResponseNone && !gtk_lost) {
    while (!gtk_lost && g.events_pending()) g.main_iteration();
    Fl::wait(0.02);
  }
  open_dialog_up = nullptr;
  // A dialog whose connection the user ended is a Cancel; GTK is not asked again, and
  // the next FILE opens FLTK's own chooser (which would otherwise go to GTK too).
  if (gtk_lost) {
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    return DialogResult::kCancel;
  }
  DialogResult result = DialogResult::kCancel;
  if (response == kResponseAccept) {
    std::string name;
    if (char* given = g.get_filename(dialog)) {
      name = given;
      g.g_free(given);
    }
    // Confirmed with the location field empty (Ctrl+L opens it so), GTK gives no file,
    // or the folder: the piece chosen in the list is the one meant.
    struct stat st;
    if ((name.empty() || (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) &&
        !selection.file.empty())
      name = selection.file;
    if (!name.empty()) {
      chosen = file_meant(g, name, selection.file);
      result = DialogResult::kOk;
    }
  }
  if (response != kResponseDeleted) g.destroy(dialog);
  while (g.events_pending()) g.main_iteration();
  return result;
}

bool present_open_dialog() {
  if (!open_dialog_up) return false;
  gtk().present(open_dialog_up);
  return true;
}

}  // namespace vcl::backend
