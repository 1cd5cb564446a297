#include "process/abnormal_end.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void abnormal_end() {
  std::fflush(stdout);
  std::fputs("Abnormal program termination\n", stderr);
  std::fflush(stderr);
  // _Exit, not exit: handlers registered by anyone could still print.
  std::_Exit(3);
}

}  // namespace platform
