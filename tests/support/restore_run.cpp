/*
 * Runs a restore inside the test process, resetting the shared message script first and copying
 * its messages out afterwards, so the returned value outlives the next run.
 */
#include "restore_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editz.h"
#include "joinpieces.h"
#include "vcl/scripted.h"
#include "vcl/vcl.h"

namespace testing_support {

std::vector<std::string> RestoreRun::messages_and_result() const {
  std::vector<std::string> all = messages;
  all.push_back("result " + std::to_string(result));
  return all;
}

RestoreRun run_restore(const std::string& base_name) {
  vcl::scripted::reset();
  restore::set_editz_message(vcl::ShowMessage);
  testing::internal::CaptureStdout();
  RestoreRun run;
  run.result = restore::restore_pieces(base_name);
  // Text still in stdio's buffer has to reach the capture before it ends.
  std::fflush(stdout);
  run.progress = testing::internal::GetCapturedStdout();
  run.messages = vcl::scripted::script().messages;
  return run;
}

}  // namespace testing_support
