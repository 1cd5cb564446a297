// The abnormal end of platform_process_throwing: instead of ending the process it
// throws, so that a harness can go on with its next input.
#pragma once

namespace platform {

struct AbnormalEnd {};

}  // namespace platform
