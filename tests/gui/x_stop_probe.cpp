// How soon knitbox's window answers a stop, from X events rather than polling, so that
// the figure is the program's and not a poller's:
//   x_stop_probe WINDOW escape|close|exit PERCENT
//     waits until the window's title shows a restore at PERCENT% or more ("Form1 -
//     31%"), asks it to stop (an Escape key press; the window manager's close message,
//     as the close box and Alt+F4 send it; a click on EXIT, at its place in the form
//     at 96 dpi), and prints the milliseconds until it answered, then until the
//     restore had ended.
//   x_stop_probe WINDOW form1|gone PID
//     for a process held stopped (SIGSTOP) with the request already queued: lets it go
//     on (SIGCONT) and prints the same two figures.
// Answered: the title says the restore is stopping ("Form1 - stopping"), is the form's
// own again, or the window is gone. Ended: the title is the form's own again (escape,
// form1) or the window is gone (close, exit, gone). Gives up with status 1 after 60 s. Used by
// the window test and bench/window_stop.sh.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window's title, or "" when it has none.
std::string title_of(Display* d, Window w) {
  XTextProperty p;
  std::string title;
  if (XGetWMName(d, w, &p) && p.value) {
    title = reinterpret_cast<const char*>(p.value);
    XFree(p.value);
  }
  return title;
}

// The title shows a restore at percent% or more.
bool at_percent(const std::string& title, int percent) {
  const std::size_t dash = title.find(" - ");
  return dash != std::string::npos && std::isdigit(static_cast<unsigned char>(title[dash + 3])) &&
         atoi(title.c_str() + dash + 3) >= percent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: x_stop_probe WINDOW escape|close|exit PERCENT, or WINDOW form1|gone PID\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const Window w = static_cast<Window>(strtoul(argv[1], nullptr, 0));
  const std::string way = argv[2];
  const bool escape = way == "escape" || way == "form1";
  const bool ask = way == "escape" || way == "close" || way == "exit";
  alarm(60);  // a window that never answers fails the caller, which says so
  // A title asked for just as the window goes is no title: not an end of the probe.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSelectInput(d, w, PropertyChangeMask | StructureNotifyMask);
  XSync(d, False);
  XEvent e;
  if (ask) {
    while (!at_percent(title_of(d, w), atoi(argv[3]))) XNextEvent(d, &e);
  }
  const double asked = now_ms();
  if (!ask) {
    kill(static_cast<pid_t>(atoi(argv[3])), SIGCONT);
  } else if (escape) {
    XKeyEvent k;
    memset(&k, 0, sizeof k);
    k.type = KeyPress;
    k.display = d;
    k.window = w;
    k.root = DefaultRootWindow(d);
    k.same_screen = True;
    k.keycode = XKeysymToKeycode(d, XK_Escape);
    XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
    k.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
  } else if (way == "exit") {
    XButtonEvent b;
    memset(&b, 0, sizeof b);
    b.type = ButtonPress;
    b.display = d;
    b.window = w;
    b.root = DefaultRootWindow(d);
    b.same_screen = True;
    b.x = 316;  // EXIT
    b.y = 100;
    b.button = Button1;
    XSendEvent(d, w, True, ButtonPressMask, reinterpret_cast<XEvent*>(&b));
    b.type = ButtonRelease;
    b.state = Button1Mask;
    XSendEvent(d, w, True, ButtonReleaseMask, reinterpret_cast<XEvent*>(&b));
  } else {
    XEvent m;
    memset(&m, 0, sizeof m);
    m.xclient.type = ClientMessage;
    m.xclient.window = w;
    m.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    m.xclient.format = 32;
    m.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    m.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &m);
  }
  XFlush(d);
  double answered = -1;
  for (;;) {
    XNextEvent(d, &e);
    const bool gone = e.type == UnmapNotify || e.type == DestroyNotify;
    std::string title;
    if (e.type == PropertyNotify) title = title_of(d, w);
    const bool form1 = title == "Form1";
    if (answered < 0 && (gone || form1 || title.find(" - stopping") != std::string::npos))
      answered = now_ms();
    if (escape ? form1 : gone) break;
  }
  printf("%.0f %.0f\n", answered - asked, now_ms() - asked);
  return 0;
}
