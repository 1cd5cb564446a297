// Test texts are written readable, in UTF-8, and turned into the CP932 bytes the
// programs read and write.
#pragma once

#include <string>

namespace testing_support {

// The code-page-932 bytes of a UTF-8 text; throws when a character has none.
std::string cp932(const std::string& utf8);

}  // namespace testing_support
