#include <io.h>

#include <cstdint>
#include <cstdio>

#include "process/startup.h"

namespace platform {

StandardStreams guard_standard_streams() {
  StandardStreams streams;
  // A program started from Explorer has no standard handles, and the C runtime keeps
  // its descriptors 0 to 2 for them anyway; give the streams the null device, so that
  // what they are sent goes nowhere, visibly on purpose.
  const struct {
    std::FILE* stream;
    const char* mode;
  } kStandard[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
  for (const auto& s : kStandard) {
    intptr_t handle = _get_osfhandle(_fileno(s.stream));
    if (handle != -1 && handle != -2 && handle != 0) continue;
    if (s.stream == stdout) streams.output_was_closed = true;
    std::freopen("NUL", s.mode, s.stream);
  }
  return streams;
}

// Windows has no signals for these: the write itself fails.
void report_write_failures() {}

// The files are the system's own handles, which Windows does not count against a
// small limit.
void allow_many_open_files() {}

}  // namespace platform
