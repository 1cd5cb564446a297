// The scripted backend: no window at all. File-open dialogs answer from a queue, and
// every message box is recorded, for tests of the window logic and for headless tools.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vcl::scripted {

struct Script {
  // Answers for the next Execute calls: a path to confirm, or nullopt to cancel.
  // Execute with nothing queued cancels.
  std::deque<std::optional<std::string>> answers;
  // The path each dialog opened with, preselected.
  std::vector<std::string> preselected;
  std::vector<std::string> messages;  // ShowMessage texts, in order
  std::vector<std::string> errors;    // error boxes, in order
  std::string last_caption;           // the caption of the last box
  bool echo = false;                  // also print each box on standard output
  bool closed = false;                // the main form was closed
};

Script& script();
void reset();

}  // namespace vcl::scripted
