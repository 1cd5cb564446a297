// How soon knitbox's window answers a stop, from X events rather than polling, so that
// the figure is the program's and not a poller's:
//   x_stop_probe WINDOW escape|close PERCENT
//     waits until the window's title shows a restore at PERCENT% or more ("Form1 -
//     31%"), asks it to stop (an Escape key press, or the window manager's close
//     message, as the close box and Alt+F4 send it), and prints the milliseconds until
//     it answered: its title back to "Form1" (escape) or the window unmapped (close).
//   x_stop_probe WINDOW form1|gone PID
//     for a process held stopped (SIGSTOP) with the request already queued: lets it go
//     on (SIGCONT) and prints the milliseconds until the window answered so.
// Gives up with status 1 after 60 s. Used by the window test and bench/window_stop.sh.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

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

// The title is exactly form (percent < 0), or shows percent% or more.
bool title_is(Display* d, Window w, const std::string& form, int percent) {
  XTextProperty p;
  bool found = false;
  if (XGetWMName(d, w, &p) && p.value) {
    const char* title = reinterpret_cast<const char*>(p.value);
    const char* dash = strstr(title, " - ");
    found = percent < 0 ? form == title : dash && atoi(dash + 3) >= percent;
    XFree(p.value);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: x_stop_probe WINDOW escape|close PERCENT, or WINDOW form1|gone PID\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const Window w = static_cast<Window>(strtoul(argv[1], nullptr, 0));
  const std::string way = argv[2];
  const bool escape = way == "escape" || way == "form1";
  const bool ask = way == "escape" || way == "close";
  alarm(60);  // a window that never answers fails the caller, which says so
  XSelectInput(d, w, PropertyChangeMask | StructureNotifyMask);
  XSync(d, False);
  XEvent e;
  if (ask) {
    while (!title_is(d, w, "", atoi(argv[3]))) XNextEvent(d, &e);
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
  for (;;) {
    XNextEvent(d, &e);
    if (escape && e.type == PropertyNotify && title_is(d, w, "Form1", -1)) break;
    if (!escape && (e.type == UnmapNotify || e.type == DestroyNotify)) break;
  }
  printf("%.0f\n", now_ms() - asked);
  return 0;
}
