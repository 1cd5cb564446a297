#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console.h"

namespace restore {
namespace {

volatile sig_atomic_t stop_request = 0;

void request_stop(int signal_number) {
  if (stop_request == 0) stop_request = signal_number;
}

// Neither a closed pipe nor a full disk behind a stream stops a restore: the streams
// only report it.
void write_out(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

SystemConsole::SystemConsole() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
  }
}

void SystemConsole::out(const std::string& bytes) { write_out(STDOUT_FILENO, bytes); }
void SystemConsole::err(const std::string& bytes) { write_out(STDERR_FILENO, bytes); }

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
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  std::_Exit(status);  // were the signal held off somehow, the status still says it
}

}  // namespace restore
