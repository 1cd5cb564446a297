// Fuzz target: any bytes as SCHEDULE.txt through the reader and the tally, under the
// sanitizers. The first eight bytes, when there are that many, choose the range.
//
// The platform edge is replaced here: console messages and results are dropped, and
// the calendar's abnormal end unwinds back to this harness instead of ending the
// process, so one run can try many inputs.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "process/abnormal_end.h"
#include "tally.h"

namespace platform {

bool ConsoleDevice::open() { return true; }
void ConsoleDevice::write(std::string_view) {}
void ConsoleDevice::close() {}
void write_stdout(std::string_view) {}

struct AbnormalEnd {};
void abnormal_end() { throw AbnormalEnd{}; }

}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tally::Range range{20230401, 20240331};
  if (size >= 8) {
    std::memcpy(&range.start, data, 4);
    std::memcpy(&range.end, data + 4, 4);
    data += 8;
    size -= 8;
  }
  std::FILE* file = std::tmpfile();
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::rewind(file);
  try {
    tally::tally_file(file, range);
  } catch (const platform::AbnormalEnd&) {
  }
  std::fclose(file);
  return 0;
}
