// x_repaint_time WINDOW SECONDS: covers the window's client area with a window of its
// own for 100 ms every 400 ms, for SECONDS at most and while the window's title shows
// a restore under way (a share, or "stopping"), and prints how many milliseconds the client
// area took each time to show again what it showed before it was covered (grabbed
// every 2 ms), one figure a line; 9999 where it did not within 3 s. The title, which
// the window manager draws, is watched only to know when the restore has ended. Used
// by bench/window_repaint.sh.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void sleep_ms(double ms) {
  if (ms <= 0) return;
  struct timespec t = {static_cast<time_t>(ms / 1000),
                       static_cast<long>((ms - static_cast<double>(static_cast<long>(ms / 1000)) * 1000) * 1e6)};
  nanosleep(&t, nullptr);
}

// A hash of the client area as it is on the screen, or 0 when it is not.
std::uint64_t grab(Display* d, Window w, int width, int height) {
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return 0;
  // The rows' bytes: what is drawn, without what pads each row.
  std::uint64_t hash = 1469598103934665603ULL;
  const int row_bytes = width * image->bits_per_pixel / 8;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) + y * image->bytes_per_line;
    for (int k = 0; k < row_bytes; ++k) hash = (hash ^ row[k]) * 1099511628211ULL;
  }
  XDestroyImage(image);
  return hash;
}

std::string title_of(Display* d, Window w) {
  XTextProperty p;
  std::string title;
  if (XGetWMName(d, w, &p) && p.value) {
    title = reinterpret_cast<const char*>(p.value);
    XFree(p.value);
  }
  return title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x_repaint_time WINDOW SECONDS\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window w = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  const double until = now_ms() + std::atof(argv[2]) * 1000;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  XSelectInput(d, w, PropertyChangeMask);
  XSetWindowAttributes cover_attributes;
  cover_attributes.override_redirect = True;
  cover_attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
  const Window cover = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(a.width),
                                     static_cast<unsigned>(a.height), 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                     &cover_attributes);
  std::string title = title_of(d, w);
  const auto watch_title = [&] {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == PropertyNotify) title = title_of(d, w);
    }
  };
  const auto under_way = [&] {
    return title.find('%') != std::string::npos || title.find("stopping") != std::string::npos;
  };
  while (now_ms() < until && under_way()) {
    const double started = now_ms();
    const std::uint64_t before = grab(d, w, a.width, a.height);
    XMapRaised(d, cover);
    XSync(d, False);
    sleep_ms(100);
    XUnmapWindow(d, cover);
    XSync(d, False);
    const double uncovered = now_ms();
    double back = -1;
    while (now_ms() - uncovered < 3000) {
      if (grab(d, w, a.width, a.height) == before) {
        back = now_ms() - uncovered;
        break;
      }
      watch_title();
      sleep_ms(2);
    }
    watch_title();
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) break;  // the window went
    if (!under_way()) break;  // ended meanwhile: its message box may cover the form
    std::printf("%.0f\n", back < 0 ? 9999 : back);
    std::fflush(stdout);
    sleep_ms(started + 400 - now_ms());
  }
  return 0;
}
