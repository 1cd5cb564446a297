// One restore through the window's engine, with the scripted window backend: what the
// user would have seen, and what went to standard output.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct RestoreRun {
  int result = -1;
  std::vector<std::string> messages;  // the message boxes, in order
  std::string progress;               // standard output

  // The messages followed by "result N": one value to compare in a table of cases.
  std::vector<std::string> messages_and_result() const;
};

RestoreRun run_restore(const std::string& base_name);

}  // namespace testing_support
