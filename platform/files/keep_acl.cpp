// A file's ACL and extended attributes carried over as cp -p carries them: libacl's
// perm_copy_file for the permission bits and the ACL together, and the attributes
// that the system's xattr.conf lets a copy carry (libattr's attr_copy_action). libattr's
// own copy lists a path's attributes without following it, which cannot reach a file
// held only as /proc/self/fd/N; the loop here follows it.
#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/faults.h"
#include "files/keep.h"

namespace platform::keep {
namespace {

// The names of the attributes a copy carries; false when they cannot be listed.
bool carried_names(const std::string& path, std::vector<std::string>& names) {
  for (;;) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = listxattr(path.c_str(), &list[0], list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got);) {
      const std::string name = list.c_str() + i;
      i += name.size() + 1;
      if (attr_copy_action(name.c_str(), nullptr) == 0) names.push_back(name);
    }
    return true;
  }
}

bool value_of(const std::string& path, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = getxattr(path.c_str(), name.c_str(), &value[0], value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

}  // namespace

bool readable(const std::string& old_path) {
  std::vector<std::string> names;
  if (!carried_names(old_path, names)) return false;
  std::string value;
  for (const std::string& name : names)
    if (!value_of(old_path, name, value)) return false;
  return true;
}

void give(const std::string& old_path, const std::string& new_path) {
  // The libraries report through an error context; the comparison afterwards is what
  // decides, so their words are not needed.
  if (!faults::fail_now(faults::Step::kGiveAcl))
    (void)perm_copy_file(old_path.c_str(), new_path.c_str(), nullptr);
  std::vector<std::string> names;
  if (!carried_names(old_path, names)) return;
  std::string value;
  for (const std::string& name : names)
    if (value_of(old_path, name, value))
      (void)setxattr(new_path.c_str(), name.c_str(), value.data(), value.size(), 0);
}

bool all_kept(const std::string& old_path, const std::string& new_path) {
  acl_t old_acl = acl_get_file(old_path.c_str(), ACL_TYPE_ACCESS);
  acl_t new_acl = acl_get_file(new_path.c_str(), ACL_TYPE_ACCESS);
  // Where the file system has no ACLs, both fail alike.
  const bool same_acl = (!old_acl && !new_acl) || (old_acl && new_acl && acl_cmp(old_acl, new_acl) == 0);
  if (old_acl) acl_free(old_acl);
  if (new_acl) acl_free(new_acl);
  if (!same_acl) return false;
  std::vector<std::string> names;
  if (!carried_names(old_path, names)) return false;
  std::string old_value, new_value;
  for (const std::string& name : names) {
    if (!value_of(old_path, name, old_value)) return false;
    if (!value_of(new_path, name, new_value) || new_value != old_value) return false;
  }
  return true;
}

}  // namespace platform::keep
