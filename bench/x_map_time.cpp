// x_map_time COMMAND [ARG...]: starts COMMAND and prints the milliseconds from the fork
// to the first window mapped on the screen (the window manager's frame of the
// program's first window), from X events; then ends the program. Used by
// bench/time_to_window.sh.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_map_time COMMAND [ARG...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double started = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  alarm(30);
  XEvent e;
  do XNextEvent(d, &e);
  while (e.type != MapNotify);
  std::printf("%.1f\n", now_ms() - started);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return 0;
}
