// Loaded into a program under test (LD_PRELOAD): stops the process (SIGSTOP) at the
// copy call numbered PAUSE_AT_COPY, so that a test can send its signal at a chosen
// point of the restore, whatever the file system (a clone may copy gigabytes at once),
// and let it go on with SIGCONT; or (PAUSE_AT_SYNC) at a part of the final flush. Each
// copy call's number goes to the file PAUSE_CALLS, if named, for a test to tell how
// many calls came after the pause. With PAUSE_THREAD_MS, only the calling thread is
// held there, that many milliseconds, as a slow disk holds it, while the rest of the
// process goes on; the file PAUSE_HELD, if named, is made as the hold begins.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int calls = 0;

void hold() {
  const char* ms = std::getenv("PAUSE_THREAD_MS");
  if (!ms) {
    kill(getpid(), SIGSTOP);
    return;
  }
  if (const char* mark = std::getenv("PAUSE_HELD")) {
    const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
  const long held = std::atol(ms);
  struct timespec t = {held / 1000, (held % 1000) * 1000000};
  while (nanosleep(&t, &t) != 0) {
  }
}

void count_and_maybe_pause() {
  ++calls;
  if (const char* file = std::getenv("PAUSE_CALLS")) {
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      char line[16];
      const int n = std::snprintf(line, sizeof line, "%d\n", calls);
      if (n > 0) (void)!write(fd, line, static_cast<std::size_t>(n));
      close(fd);
    }
  }
  const char* at = std::getenv("PAUSE_AT_COPY");
  if (at && std::atoi(at) == calls) hold();
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* in_at, int out, off64_t* out_at, size_t size,
                                   unsigned int flags) {
  count_and_maybe_pause();
  using Real = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
  return next<Real>("copy_file_range")(in, in_at, out, out_at, size, flags);
}

extern "C" ssize_t sendfile(int out, int in, off_t* at, size_t size) {
  count_and_maybe_pause();
  using Real = ssize_t (*)(int, int, off_t*, size_t);
  return next<Real>("sendfile")(out, in, at, size);
}

// The final flush's parts: PAUSE_AT_SYNC stops the process at the part of that number.
extern "C" int sync_file_range(int fd, off64_t at, off64_t size, unsigned int flags) {
  static int parts = 0;
  const char* at_part = std::getenv("PAUSE_AT_SYNC");
  if (at_part && std::atoi(at_part) == ++parts) hold();
  using Real = int (*)(int, off64_t, off64_t, unsigned int);
  return next<Real>("sync_file_range")(fd, at, size, flags);
}
