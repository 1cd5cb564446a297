/*
 * Ends by throwing an empty AbnormalEnd, which unwinds the caller's stack.
 */
#include "process/abnormal_end.h"
#include "process/abnormal_end_throwing.h"

namespace platform {

void abnormal_end() { throw AbnormalEnd{}; }

}  // namespace platform
