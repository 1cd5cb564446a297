// knitboxc: knitbox --restore for the Windows console. knitbox.exe is a window
// program, which a command prompt does not wait for and which has no console to write
// to; this one is a console program, so that cmd.exe and PowerShell wait for the
// restore, show its messages and get its exit status.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "command_console.h"
#include "process/startup.h"
#include "texts.h"

int main(int argc, char** argv) {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
  int first = 1;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(restore::text::kConsoleHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf(restore::text::kVersion, KNITROST_VERSION);
    std::printf("\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // "knitboxc --restore PIECE..." as on Linux, or just "knitboxc PIECE...".
  if (argc > 1 && (std::strcmp(argv[1], "--restore") == 0 || std::strcmp(argv[1], "-r") == 0))
    first = 2;
  return restore::run_restore_command(std::vector<std::string>(argv + first, argv + argc));
}
