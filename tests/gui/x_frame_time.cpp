// x_frame_time COMMAND [ARG...]: starts COMMAND and prints, in milliseconds from the
// fork, when its first window's client area was first on the screen (mapped, in its
// frame) and when it first showed the frame it then kept (the first complete frame),
// and what came between:
//   MAP FRAME BLACK RESIZED
// BLACK: how long the client area was mostly black (a window mapped before it was
// drawn); RESIZED: 1 when the client area changed its size after its first frame
// that was not black. The client area is grabbed every 2 ms from the map until it has
// not changed for 400 ms (at most 3 s), then the program is ended. The window is
// the program's own (_NET_WM_PID), inside whatever frame the window manager made.
// Used by the window test and bench/time_to_window.sh.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

double now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window in window's tree whose _NET_WM_PID is pid, or 0.
Window window_of(Display* d, Window window, pid_t pid, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    const bool ours = count == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
    XFree(data);
    if (ours) return window;
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, window, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = window_of(d, children[i], pid, pid_atom);
    if (children) XFree(children);
  }
  return found;
}

struct Grab {
  std::uint64_t hash = 0;
  bool black = false;
  int width = 0, height = 0;
};

// The client area as it is on the screen now.
Grab grab(Display* d, Window w) {
  Grab g;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return g;
  g.width = a.width;
  g.height = a.height;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return g;
  // Read a row at a time where pixels are 32 bits (as on every true-colour screen): a
  // grab a pixel at a time took longer than the 2 ms between grabs.
  std::uint64_t hash = 1469598103934665603ULL;
  long dark = 0;
  for (int y = 0; y < a.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < a.width; ++x) {
      const unsigned long pixel = image->bits_per_pixel == 32 ? row[x] : XGetPixel(image, x, y);
      hash = (hash ^ pixel) * 1099511628211ULL;
      if ((pixel & 0xFFFFFF) == 0) ++dark;
    }
  }
  XDestroyImage(image);
  g.hash = hash;
  g.black = dark * 2 > static_cast<long>(a.width) * a.height;
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_frame_time COMMAND [ARG...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window that went
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double started = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  alarm(30);
  Window client = 0;
  double mapped = 0;
  while (!client) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != MapNotify) continue;
    client = window_of(d, e.xmap.window, child, pid_atom);
    mapped = now_ms();
  }
  struct Sample {
    double at;
    Grab grab;
  };
  std::vector<Sample> samples;
  double changed = mapped;
  bool viewable = false;
  while (now_ms() - changed < 400 && now_ms() - mapped < 3000) {
    const Grab g = grab(d, client);
    const double at = now_ms();
    // A frame mapped around a window not yet mapped inside it shows nothing of it.
    if (!viewable && g.width == 0) continue;
    if (!viewable) {
      viewable = true;
      mapped = changed = at;
    }
    if (samples.empty() || g.hash != samples.back().grab.hash || g.width != samples.back().grab.width ||
        g.height != samples.back().grab.height) {
      samples.push_back({at, g});
      changed = at;
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
    const double next = at + 2;
    const double left = next - now_ms();
    if (left > 0) {
      struct timespec t = {0, static_cast<long>(left * 1e6)};
      nanosleep(&t, nullptr);
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  const Grab& last = samples.back().grab;
  double frame = samples.back().at;
  for (std::size_t i = samples.size(); i-- > 0;) {
    const Grab& g = samples[i].grab;
    if (g.hash != last.hash || g.width != last.width || g.height != last.height) break;
    frame = samples[i].at;
  }
  double black = 0;
  bool drawn = false, resized = false;
  int width = 0, height = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Grab& g = samples[i].grab;
    const double until = i + 1 < samples.size() ? samples[i + 1].at : samples[i].at;
    if (g.black) black += until - samples[i].at;
    if (drawn && !g.black && (g.width != width || g.height != height)) resized = true;
    if (!g.black && g.width > 0) {
      drawn = true;
      width = g.width;
      height = g.height;
    }
  }
  std::printf("%.1f %.1f %.1f %d\n", mapped - started, frame - started, black, resized ? 1 : 0);
  return 0;
}
