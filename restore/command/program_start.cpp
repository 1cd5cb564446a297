/*
 * Prepares the process and answers the requests that need neither a restore nor a window:
 * answer_text builds the text, then answer_on_console picks its stream and the exit status.
 */
#include "program_start.h"

#include <cstdio>

#include "command.h"
#include "command_texts.h"
#include "process/startup.h"

namespace restore {

void set_up_process() {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
}

std::string answer_text(const Options& options, const char* help, const std::string& program) {
  switch (options.request) {
    case Request::kHelp:
      return help;
    case Request::kVersion: {
      char version[64];
      std::snprintf(version, sizeof version, text::kVersion, KNITROST_VERSION);
      return std::string(version) + "\n";
    }
    case Request::kUsageError:
      return usage_text(options, program);
    case Request::kWindow:
    case Request::kRestore:
      break;
  }
  return {};
}

int answer_on_console(const Options& options, const std::string& answer) {
  if (options.request != Request::kUsageError) {
    std::fputs(answer.c_str(), stdout);
    // Standard output may be buffered, so a failed write may surface only at this flush; its
    // result decides between 0 and 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::fputs(prefixed_lines(answer).c_str(), stderr);
  return 2;
}

}  // namespace restore
