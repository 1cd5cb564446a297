// A build without libacl and libattr: nothing beyond owner and bits to keep.
#include "files/linux/acl_attributes.h"

namespace platform::acl_attributes {

Result snapshot(const std::string&, std::string& all) {
  all.clear();
  return Result::done();
}
Result give(const std::string&, const std::string&) { return Result::done(); }
Result compare(const std::string&, const std::string&) { return Result::done(); }

}  // namespace platform::acl_attributes
