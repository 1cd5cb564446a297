// What made a replaced file the user's besides its owner and permission bits: its
// access ACL and its extended attributes. Both files are named by paths that open
// nothing (/proc/self/fd/N of a handle held), so that reading the old file breaks no
// other program's lease on it and needs no right to read its bytes. CMake picks the
// build: on libacl and libattr, or, where they are missing (the logic's tests on a
// second architecture), one that keeps nothing and finds nothing to keep.
#pragma once

#include <string>

#include "files/result.h"

namespace platform::acl_attributes {

// Everything of the file that give() carries (its access ACL, and each attribute a copy
// carries with its value) as one value, to compare with a later look: kUnreadable where
// some of it cannot be read here (a user attribute of a file the user may not read), and
// so could not be kept.
Result snapshot(const std::string& path, std::string& all);

// Gives the new file the old one's permission bits and access ACL exactly (no entry
// more: what the folder's default ACL gave the new file goes), and its extended
// attributes: kAclNotKept or kAttributesNotKept with the system's error where the new
// file refused one (no room, no right).
Result give(const std::string& old_path, const std::string& new_path);

// Whether the new file has the old one's access ACL and each of its extended
// attributes with the same value.
Result compare(const std::string& old_path, const std::string& new_path);

}  // namespace platform::acl_attributes
