// The one abnormal end of our programs.
#pragma once

namespace platform {

// Flushes standard output (what was printed must not be lost), writes
// "Abnormal program termination" on a line of its own to standard error and ends the
// process with exit status 3 at once: no destructor or atexit handler runs after it.
[[noreturn]] void abnormal_end();

}  // namespace platform
