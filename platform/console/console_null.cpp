// A console that is always there and takes everything, and a standard output that
// keeps nothing: for harnesses that run the tally many times in one process.
#include "console/console.h"

namespace platform {

bool ConsoleDevice::open() {
  stream_ = nullptr;  // nothing to open: every message is taken and dropped
  return true;
}
void ConsoleDevice::write(std::string_view) {}
void ConsoleDevice::close() {}
void write_stdout(std::string_view) {}
void write_stdout_own(std::string_view) {}
void write_stderr(std::string_view) {}

}  // namespace platform
