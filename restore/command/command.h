// knitbox --restore PIECE...: the window's restore for scripts, remote shells and
// screen readers. Each piece's set is restored as EXEC restores it, with the same
// rule for the name, the same engine and the same messages; the message boxes' texts
// become lines on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reason_texts.h"

namespace restore {

// What the command needs of its process: its two streams, whether a person watches
// them, and the user's request to stop.
class CommandConsole {
 public:
  virtual ~CommandConsole() = default;
  // Bytes to standard output, as they are.
  virtual void out(const std::string& bytes) = 0;
  // Bytes to standard error, as they are.
  virtual void err(const std::string& bytes) = 0;
  // The columns of the terminal that standard error is, or 0 when it is none.
  virtual int err_terminal_width() = 0;
  // Whether standard output is a terminal too, so that its text shares the line.
  virtual bool out_is_terminal() = 0;
  // The signal that asked the program to stop (Ctrl+C, SIGTERM, SIGHUP, ...), or 0.
  virtual int stop_signal() = 0;
  // What went wrong writing to standard output or error ("standard output: No space
  // left on device"), or "" when every byte went out.
  virtual std::string failed_output() { return {}; }
  // The user's language for the command's reasons, and its own words (code page 932)
  // in the user's characters.
  virtual Language language() { return Language::kEnglish; }
  virtual std::string own(std::string_view words) { return std::string(words); }
};

// Every message line starts with this.
inline constexpr char kCommandPrefix[] = "knitbox: ";

// A message's text as lines for standard error, each prefixed, each ended.
std::string prefixed_lines(const std::string& text);

// Writes a message's text on standard error, each of its lines prefixed.
void say(CommandConsole& console, const std::string& text);

// Restores the set of each piece in turn, each set once, where it is first named.
// Gives the exit status: 0 when every set was restored, 1 when any was not, and
// 128 + the signal when a stop left the set under way as it was (no later set is
// begun). A stop that comes once a set's NAME is replaced is declined for that set and
// said to be too late; the sets after it are not begun, so the status is then 1
// where any remain.
int restore_command(const std::vector<std::string>& pieces, CommandConsole& console);

}  // namespace restore
