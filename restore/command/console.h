// The command's console on this system: standard output and error, the terminal
// behind them, and the requests to stop (Ctrl+C, SIGTERM, SIGHUP and every other signal
// sent to end the program; on Windows the console's Ctrl+C and close).
#pragma once

#include <string>
#include <vector>

#include "command.h"

namespace restore {

class SystemConsole : public CommandConsole {
 public:
  // Takes the stop requests from here on; a signal the process was started with
  // ignored (nohup, a background job) stays ignored.
  SystemConsole();
  void out(const std::string& bytes) override;
  void err(const std::string& bytes) override;
  int err_terminal_width() override;
  bool out_is_terminal() override;
  int stop_signal() override;
  std::string failed_output() override;
  Language language() override;
  std::string own(std::string_view words) override;

 private:
  bool write_to(int which, const std::string& bytes);
  std::string failed_;  // the first failure, said once
};

// The whole command as a program runs it: the system's console, every message
// (EDITZ's own too) on standard error, and a stop ending the process as the
// signal would.
int run_restore_command(const std::vector<std::string>& pieces);

// Ends the process as the stop request's signal would have, now that the restore is
// cleaned up, so that a shell running the command in a loop stops too (status
// 128 + the signal).
[[noreturn]] void end_as_stopped(int status);

}  // namespace restore
