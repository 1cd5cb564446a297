// Fuzz target: any bytes as SCHEDULE.txt through the reader, the tally with its account,
// and --check, under the sanitizers. The first eight bytes, when there are that many, choose the range.
//
// Linked with the platform's stand-ins: console messages and results are dropped, and
// the calendar's abnormal end unwinds back to this harness instead of ending the
// process, so one run can try many inputs.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "check.h"
#include "process/abnormal_end_throwing.h"
#include "tally.h"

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
  std::rewind(file);
  tally::CheckReport report([](const std::string&) {});
  const tally::CheckSummary summary =
      tally::check_schedule(file, [&](const tally::Finding& f) { report.take(f); });
  report.finish(summary);
  std::fclose(file);
  return 0;
}
