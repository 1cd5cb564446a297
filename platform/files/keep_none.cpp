// A build without libacl and libattr: nothing beyond owner and bits to keep.
#include "files/keep.h"

namespace platform::keep {

bool readable(const std::string&) { return true; }
void give(const std::string&, const std::string&) {}
bool all_kept(const std::string&, const std::string&) { return true; }

}  // namespace platform::keep
