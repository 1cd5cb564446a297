// knitboxc: knitbox --restore for the Windows console. knitbox.exe is a window
// program, which a command prompt does not wait for and which has no console to write
// to; this one is a console program, so that cmd.exe and PowerShell wait for the
// restore, show its messages and get its exit status.
#include <string>
#include <vector>

#include "command_texts.h"
#include "console.h"
#include "options.h"
#include "program_start.h"

int main(int argc, char** argv) {
  restore::set_up_process();
  // "knitboxc --restore PIECE..." as on Linux, or just "knitboxc PIECE...".
  const restore::Options options =
      restore::parse_options(std::vector<std::string>(argv + 1, argv + argc), true);
  if (options.request != restore::Request::kRestore)
    return restore::answer_on_console(
        options, restore::answer_text(options, restore::text::kConsoleHelp, "knitboxc"));
  return restore::run_restore_command(options.pieces);
}
