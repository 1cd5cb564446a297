// rostrix START,END: lists the coded days of SCHEDULE.txt in the range and reports.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "process/startup.h"
#include "tally.h"
#include "texts.h"

int main(int argc, char** argv) {
  const platform::StandardStreams streams = platform::guard_standard_streams();
  int status = tally::run(argc, argv);
  // A result that did not reach its file must not pass for one that did; with standard
  // output closed (`rostrix ... >&-`) it went to the null device, which is no file.
  if (streams.output_was_closed) errno = EBADF;
  if (streams.output_was_closed || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, tally::text::kStdoutFailed, std::strerror(errno));
    return 1;
  }
  return status;
}
