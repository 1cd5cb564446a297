// Runs a real program as a user would: with a terminal of its own, or with none.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "files.h"

namespace testing_support {

struct Outcome {
  int status = -1;       // exit status, or 128 + signal
  std::string out;       // standard output (a pipe)
  std::string err;       // standard error (a pipe)
  std::string terminal;  // what reached the controlling terminal
};

struct Launch {
  explicit Launch(std::vector<std::string> args) : argv(std::move(args)) {}

  std::vector<std::string> argv;
  std::string cwd;  // empty: the current folder
  // The environment's changes: "NAME=VALUE" sets a variable, "NAME" alone unsets it.
  std::vector<std::string> env;
  // A pseudo-terminal in raw mode becomes the controlling terminal; otherwise the
  // program runs in a new session with no terminal at all.
  bool with_terminal = true;
  // Standard output goes to the terminal instead of a pipe.
  bool stdout_to_terminal = false;
  // Standard output closed, as `program >&-` leaves it.
  bool close_stdout = false;
  // Standard output into this file instead of a pipe, as `program > file`.
  std::string stdout_file;
  // Standard output a pipe that nobody reads any more, as `program | head -c 1` ends.
  bool stdout_reader_gone = false;
  // Standard error goes to the terminal instead of a pipe.
  bool stderr_to_terminal = false;
  // Typed on the terminal once it has shown type_after: the terminal is then in its
  // usual mode, in which Ctrl+C ("\x03") interrupts the program as in a shell.
  std::string keys;
  std::string type_after;
};

Outcome run(const Launch& launch);

// The program where a user other than the test's own may run it: the build tree may lie
// in a folder only its owner enters (a clone under /root, a folder mktemp -d made), so
// a copy is made, once, in a folder open to everyone, and removed at the end.
std::string runnable_by_anyone(const std::string& program);

// Runs the launch as another user, given in setpriv's words ("--reuid=12345
// --regid=12345 --clear-groups"); empty words: as the test's own user.
void as_user(Launch& launch, const std::string& setpriv_words);

}  // namespace testing_support
