/*
 * Runs a restore on the system's console and routes EDITZ's messages there through a pointer set
 * for that call only.
 */
#include "console.h"
#include "editz.h"

namespace restore {
namespace {

SystemConsole* the_console = nullptr;

void say_on_console(const std::string& text) {
  if (the_console) say(*the_console, text);
}

}  // namespace

int run_restore_command(const std::vector<std::string>& pieces) {
  SystemConsole console;
  the_console = &console;
  set_editz_message(say_on_console);
  const int status = restore_command(pieces, console);
  // The callback stays installed; null makes it drop later texts.
  the_console = nullptr;
  if (status > 128) end_as_stopped(status);
  return status;
}

}  // namespace restore
