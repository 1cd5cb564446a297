// knitjoin BASE: runs the restore engine on one base name without a window, printing
// each message box on standard output. For end-to-end tests and benchmarks only.
#include <cstdio>

#include "editz.h"
#include "joinpieces.h"
#include "process/startup.h"
#include "vcl/scripted.h"
#include "vcl/vcl.h"

int main(int argc, char** argv) {
  platform::guard_standard_streams();
  platform::report_write_failures();
  platform::allow_many_open_files();
  if (argc != 2) {
    std::fprintf(stderr, "usage: knitjoin BASE\n");
    return 2;
  }
  vcl::scripted::script().echo = true;
  // The restore's thread and this one run side by side, as beside a real window: in
  // turns, each stop question would wait for this thread, which a busy machine may
  // keep for milliseconds, among them the moment the finished file has its name.
  vcl::scripted::script().steps_in_turn = false;
  restore::set_editz_message(vcl::ShowMessage);
  int result = restore::restore_pieces(argv[1]);
  std::printf("[result] %d\n", result);
  return result;
}
