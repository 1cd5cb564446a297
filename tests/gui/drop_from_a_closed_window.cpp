// A drag whose source program closes during the drag, as X sees it: a drag's first
// messages reach the window from a source window that is then destroyed, so the
// window's replies go to a window that is gone (a BadWindow error in the receiving
// program). Usage: drop_from_a_closed_window WINDOW_ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: drop_from_a_closed_window WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  // The middle of the target, in the root window's coordinates.
  XWindowAttributes where;
  Window child;
  int x = 0, y = 0;
  if (XGetWindowAttributes(display, target, &where))
    XTranslateCoordinates(display, target, DefaultRootWindow(display), where.width / 2,
                          where.height / 2, &x, &y, &child);
  XClientMessageEvent message{};
  message.type = ClientMessage;
  message.display = display;
  message.window = target;
  message.format = 32;
  message.message_type = XInternAtom(display, "XdndEnter", False);
  message.data.l[0] = static_cast<long>(source);
  message.data.l[1] = 5L << 24;  // the protocol's version
  message.data.l[2] = static_cast<long>(XInternAtom(display, "text/uri-list", False));
  XSendEvent(display, target, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
  message.message_type = XInternAtom(display, "XdndPosition", False);
  message.data.l[1] = 0;
  message.data.l[2] = (static_cast<long>(x) << 16) | (y & 0xFFFF);
  message.data.l[3] = CurrentTime;
  message.data.l[4] = static_cast<long>(XInternAtom(display, "XdndActionCopy", False));
  XSendEvent(display, target, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
  XDestroyWindow(display, source);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
