// The scripted backend: no window at all. File-open dialogs answer from a queue, and
// every message box and title is recorded, for tests of the window logic and for
// headless tools.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vcl::scripted {

struct Script {
  // Answers for the next Execute calls: a path to confirm, or nullopt to cancel.
  // Execute with nothing queued cancels.
  std::deque<std::optional<std::string>> answers;
  // When set, the next Execute fails with this reason instead.
  std::optional<std::string> dialog_error;
  // The path each dialog opened with, preselected.
  std::vector<std::string> preselected;
  std::vector<std::string> messages;  // ShowMessage texts, in order
  std::vector<std::string> errors;    // error boxes, in order
  std::vector<std::thread::id> box_threads;  // the thread that showed each box
  std::string last_caption;           // the caption of the last box
  std::vector<std::string> titles;    // every title a form was given, in order
  bool busy_cursor = false;           // the busy cursor shows
  // What the user does while a long task handles events: each runs once, at the next
  // chance the task gives, as a queued click or key would.
  std::deque<std::function<void()>> while_busy;
  // A task's thread and the window's take turns: at each step of the task, the
  // window's thread handles the events waiting (while_busy's next batch) while the
  // task waits, so that a test's events fall where it planned them. Without, the two
  // run side by side, as on a real display.
  bool steps_in_turn = true;
  bool echo = false;    // also print each box on standard output
  bool closed = false;  // the main form was closed
};

Script& script();
void reset();

}  // namespace vcl::scripted
