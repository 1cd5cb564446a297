#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "process/signals.h"
#include "process/startup.h"

namespace platform {

StandardStreams guard_standard_streams() {
  StandardStreams streams;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) streams.output_was_closed = true;
    // The lowest free descriptor is fd itself, since those below it are open.
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) std::_Exit(127);  // no /dev/null: better to stop than to harm
  }
  return streams;
}

void report_write_failures() { signals::let_writes_fail(); }

void allow_many_open_files() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    (void)setrlimit(RLIMIT_NOFILE, &limit);  // where it fails, the old limit holds
  }
}

}  // namespace platform
