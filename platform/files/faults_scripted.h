// The scripted faults: a test names one step and which of its calls fails.
#pragma once

#include "files/faults.h"

namespace platform::faults {

// From now on the call number `call` (1 for the next one) of step fails, once.
void fail(Step step, int call = 1);
// From now on every call of step fails.
void fail_always(Step step);
// No failure is planned any more.
void reset();
// How many times step was asked since the last reset.
int calls(Step step);

}  // namespace platform::faults
