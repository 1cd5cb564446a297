#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console.h"
#include "process/signals.h"
#include "text/locale.h"

namespace restore {
namespace {

// Neither a closed pipe nor a full disk behind a stream stops a restore: the streams
// only report it, false. Nor does a reader that does not read (a pager left open): a
// stop asked meanwhile gives up the text, so that the restore hears it.
bool write_out(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd room{fd, POLLOUT, 0};
    const int ready = poll(&room, 1, 100);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
      if (platform::signals::request() != 0) return false;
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

}  // namespace

bool SystemConsole::write_to(int fd, const std::string& bytes) {
  if (write_out(fd, bytes)) return true;
  const int error = errno;
  if (failed_.empty() && platform::signals::request() == 0)
    failed_ = std::string(fd == STDOUT_FILENO ? "standard output: " : "standard error: ") +
              (error != 0 ? std::strerror(error) : "cannot be written");
  return false;
}

std::string SystemConsole::failed_output() { return failed_; }

// Every signal that would end the program is a request to stop, answered by what
// becomes of NAME: a stop before the rename leaves NAME as it was and ends the program
// by that signal; one after it is declined.
SystemConsole::SystemConsole() { platform::signals::take_requests(); }

void SystemConsole::out(const std::string& bytes) { write_to(STDOUT_FILENO, bytes); }
void SystemConsole::err(const std::string& bytes) { write_to(STDERR_FILENO, bytes); }

int SystemConsole::err_terminal_width() {
  if (!isatty(STDERR_FILENO)) return 0;
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool SystemConsole::out_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

int SystemConsole::stop_signal() { return platform::signals::request(); }

Language SystemConsole::language() { return platform::user_language(); }

std::string SystemConsole::own(std::string_view words) {
  return platform::in_user_characters(words, isatty(STDERR_FILENO) == 1);
}

void end_as_stopped(int status) { platform::signals::end_by(status - 128); }

}  // namespace restore
