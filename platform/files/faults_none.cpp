/*
 * Answers no for every step, so no failure is injected.
 */
#include "files/faults.h"

namespace platform::faults {

bool fail_now(Step) { return false; }

}  // namespace platform::faults
