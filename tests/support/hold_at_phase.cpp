// Loaded into knitbox by the judge (LD_PRELOAD): holds the process at a named phase
// of a restore, told from outside by the C library calls a restore must make, so that
// a test can change NAME or send a signal at that instant. Nothing here knows the
// program's code; the calls are those `strace -f -e trace=file,desc` shows.
//
//   HOLD_PHASE   create   before the new file is made (NAME's inspection is over): the
//                         first open with O_TMPFILE, or with O_CREAT|O_EXCL of a name
//                         knitbox-*.tmp
//                copy     before copy call HOLD_CALL (1, 2, ...): copy_file_range,
//                         sendfile, or write/pwrite to the new file
//                flush    before the first sync_file_range, fsync or fdatasync of the
//                         new file
//                name     before the new file without a name gets one (linkat); never
//                         reached where the new file is made with a name
//                rename   just before the first rename call (rename, renameat,
//                         renameat2), or with HOLD_CALL=k (2, 3, ...) before the k-th,
//                         which comes only where an earlier one failed
//                renamed  just after the first rename call that succeeded
//   HOLD_REPORT  a file: each phase reached is appended as a line ("create", "copy 1",
//                ..., "rename", "rename 2"), and "hold PHASE" when the process holds
//                there; so the test
//                knows the hold really happened, and which path the program took
//   HOLD_GO      a file: after the hold (SIGSTOP, which the test answers with
//                SIGCONT) the process waits until this file exists before it goes on,
//                so that a signal can reach it while it is still at the phase
//
// The reports use the system calls themselves, so the module never counts its own
// work, and errno is what the real call left.

// Both names of each call are defined here (open and open64, ...): the headers must
// not turn the one into the other.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int new_fd = -1;       // the new file, once made
int copies = 0;        // copy calls so far
bool created = false;  // the create phase was passed
bool flushed = false;
bool named = false;
int renames = 0;  // rename calls so far
bool renamed = false;

void report(const char* line) {
  const char* file = std::getenv("HOLD_REPORT");
  if (!file) return;
  const long fd =
      syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%s\n", line);
  if (n > 0) syscall(SYS_write, fd, text, static_cast<std::size_t>(n));
  syscall(SYS_close, fd);
}

// The phase `phase` (with copy's number `number`) is reached: says so, and holds the
// process there when it is the chosen one.
void reached(const char* phase, int number = 0) {
  const int saved = errno;
  char line[48];
  if (number)
    std::snprintf(line, sizeof line, "%s %d", phase, number);
  else
    std::snprintf(line, sizeof line, "%s", phase);
  report(line);
  const char* chosen = std::getenv("HOLD_PHASE");
  bool hold = chosen && std::strcmp(chosen, phase) == 0;
  if (hold) {
    const char* k = std::getenv("HOLD_CALL");
    hold = number ? k && std::atoi(k) == number : !k || std::atoi(k) <= 1;
  }
  if (hold) {
    char held[56];
    std::snprintf(held, sizeof held, "hold %s", line);
    report(held);
    syscall(SYS_kill, getpid(), SIGSTOP);
    if (const char* go = std::getenv("HOLD_GO")) {
      // At most 30 s, so that a test gone wrong never leaves a process waiting.
      for (int tick = 0; tick < 30000; ++tick) {
        if (syscall(SYS_faccessat, AT_FDCWD, go, F_OK) == 0) break;
        const timespec ms = {0, 1000000};
        nanosleep(&ms, nullptr);
      }
    }
  }
  errno = saved;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool is_tmpfile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

bool names_new_file(const char* path, int flags) {
  if ((flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL) || !path) return false;
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  const std::size_t n = std::strlen(base);
  return std::strncmp(base, "knitbox-", 8) == 0 && n > 12 && std::strcmp(base + n - 4, ".tmp") == 0;
}

// Every open: before the first that makes the new file, the create phase; the
// descriptor it gives is the new file.
bool before_open(const char* path, int flags) {
  const bool makes = is_tmpfile(flags) || names_new_file(path, flags);
  if (makes && !created) {
    created = true;
    reached("create");
  }
  return makes;
}

void after_open(bool makes, int fd) {
  if (makes && fd >= 0) new_fd = fd;
}

bool wants_mode(int flags) { return (flags & O_CREAT) || is_tmpfile(flags); }

void copy_call() { reached("copy", ++copies); }

void flush_call(int fd) {
  if (flushed || renamed || (new_fd >= 0 && fd != new_fd)) return;
  flushed = true;
  reached("flush");
}

void before_rename() {
  if (renamed) return;
  ++renames;
  reached("rename", renames == 1 ? 0 : renames);
}

void after_rename(int result) {
  if (result == 0 && !renamed) {
    renamed = true;
    reached("renamed");
  }
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (wants_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  const bool makes = before_open(path, flags);
  const int fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
  after_open(makes, fd);
  return fd;
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (wants_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  const bool makes = before_open(path, flags);
  const int fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
  after_open(makes, fd);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (wants_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  const bool makes = before_open(path, flags);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
  after_open(makes, fd);
  return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (wants_mode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  const bool makes = before_open(path, flags);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
  after_open(makes, fd);
  return fd;
}

ssize_t copy_file_range(int in, off64_t* in_at, int out, off64_t* out_at, size_t size,
                        unsigned int flags) {
  copy_call();
  using Real = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
  return real<Real>("copy_file_range")(in, in_at, out, out_at, size, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t size) {
  copy_call();
  return real<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(out, in, at, size);
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t size) {
  copy_call();
  return real<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64")(out, in, at, size);
}

ssize_t write(int fd, const void* bytes, size_t size) {
  if (fd >= 0 && fd == new_fd) copy_call();
  return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, size);
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t at) {
  if (fd >= 0 && fd == new_fd) copy_call();
  return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, bytes, size, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t at) {
  if (fd >= 0 && fd == new_fd) copy_call();
  return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, bytes, size, at);
}

int sync_file_range(int fd, off64_t at, off64_t size, unsigned int flags) {
  flush_call(fd);
  return real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, at, size, flags);
}

int fsync(int fd) {
  flush_call(fd);
  return real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  flush_call(fd);
  return real<int (*)(int)>("fdatasync")(fd);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if (!named) {
    named = true;
    reached("name");
  }
  return real<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir,
                                                                          to, flags);
}

int link(const char* from, const char* to) {
  if (!named) {
    named = true;
    reached("name");
  }
  return real<int (*)(const char*, const char*)>("link")(from, to);
}

int rename(const char* from, const char* to) {
  before_rename();
  const int result = real<int (*)(const char*, const char*)>("rename")(from, to);
  after_rename(result);
  return result;
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  before_rename();
  const int result =
      real<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
  after_rename(result);
  return result;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  before_rename();
  const int result = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
      from_dir, from, to_dir, to, flags);
  after_rename(result);
  return result;
}

}  // extern "C"
