#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console.h"

namespace restore {
namespace {

volatile sig_atomic_t stop_request = 0;

void request_stop(int signal_number) {
  if (stop_request == 0) stop_request = signal_number;
}

// Neither a closed pipe nor a full disk behind a stream stops a restore: the streams
// only report it, false. Nor does a reader that does not read (a pager left open): a
// stop asked meanwhile gives up the text, so that the restore hears it.
bool write_out(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd room{fd, POLLOUT, 0};
    const int ready = poll(&room, 1, 100);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
      if (stop_request != 0) return false;
      continue;
    }
    // Once a pipe has room, PIPE_BUF bytes go in without waiting.
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, PIPE_BUF);
    const ssize_t n = ::write(fd, bytes.data() + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether a signal asks the program, from outside, to end: every signal whose default
// action ends a process (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the
// real-time ones...), but those the system sends for a fault of the program's own (a
// bad address or instruction, a failed assertion), which going on cannot answer.
bool asks_to_end(int signal_number) {
  switch (signal_number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
      return false;
    default:
      return true;
  }
}

}  // namespace

bool SystemConsole::write_to(int fd, const std::string& bytes) {
  if (write_out(fd, bytes)) return true;
  if (failed_.empty() && stop_request == 0)
    failed_ = std::string(fd == STDOUT_FILENO ? "standard output: " : "standard error: ") +
              (errno != 0 ? std::strerror(errno) : "cannot be written");
  return false;
}

std::string SystemConsole::failed_output() { return failed_; }

SystemConsole::SystemConsole() {
  // Each is a request to stop, answered by what becomes of NAME: a stop before the
  // rename leaves NAME as it was and ends the program by that signal; one after it is
  // declined. One the program was started to ignore (nohup) stays ignored, and the
  // numbers the C library keeps for itself cannot be asked for.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction previous {};
    if (!asks_to_end(signal_number) || sigaction(signal_number, nullptr, &previous) != 0 ||
        previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
  }
}

void SystemConsole::out(const std::string& bytes) { write_to(STDOUT_FILENO, bytes); }
void SystemConsole::err(const std::string& bytes) { write_to(STDERR_FILENO, bytes); }

int SystemConsole::err_terminal_width() {
  if (!isatty(STDERR_FILENO)) return 0;
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool SystemConsole::out_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

int SystemConsole::stop_signal() { return stop_request; }

void end_as_stopped(int status) {
  const int signal_number = status - 128;
  // Some signals' default (SIGQUIT's, say) leaves a core file in the working folder:
  // a stop that left NAME as it was makes no file of its own.
  const struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  std::_Exit(status);  // were the signal held off somehow, the status still says it
}

}  // namespace restore
