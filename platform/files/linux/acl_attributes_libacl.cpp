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
#include "files/linux/acl_attributes.h"

namespace platform::acl_attributes {
namespace {

// The names of the attributes a copy carries; the error where they cannot be listed.
int carried_names(const std::string& path, std::vector<std::string>& names) {
  for (;;) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = listxattr(path.c_str(), &list[0], list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return errno;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got);) {
      const std::string name = list.c_str() + i;
      i += name.size() + 1;
      if (attr_copy_action(name.c_str(), nullptr) == 0) names.push_back(name);
    }
    return 0;
  }
}

// The attribute's value; the error where it cannot be read.
int value_of(const std::string& path, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return errno;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = getxattr(path.c_str(), name.c_str(), &value[0], value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

}  // namespace

Result snapshot(const std::string& path, std::string& all) {
  all.clear();
  if (acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS)) {
    if (char* text = acl_to_text(acl, nullptr)) {
      all = text;
      acl_free(text);
    }
    acl_free(acl);
  }
  all += '\0';
  std::vector<std::string> names;
  if (const int error = carried_names(path, names)) return Result::failed(Reason::kUnreadable, error);
  std::string value;
  for (const std::string& name : names) {
    if (const int error = value_of(path, name, value)) return Result::failed(Reason::kUnreadable, error);
    all += name + '\0' + value + '\0';
  }
  return Result::done();
}

Result give(const std::string& old_path, const std::string& new_path) {
  if (faults::fail_now(faults::Step::kGiveAcl)) {
    // As if the file system had refused the ACL: the rest is still given.
  } else if (perm_copy_file(old_path.c_str(), new_path.c_str(), nullptr) != 0) {
    return Result::failed(Reason::kAclNotKept, errno);
  }
  std::vector<std::string> names;
  if (const int error = carried_names(old_path, names)) return Result::failed(Reason::kUnreadable, error);
  std::string value;
  for (const std::string& name : names) {
    if (const int error = value_of(old_path, name, value)) return Result::failed(Reason::kUnreadable, error);
    if (faults::fail_now(faults::Step::kGiveAttribute)) return Result::failed(Reason::kAttributesNotKept, ENOSPC);
    if (setxattr(new_path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
      return Result::failed(Reason::kAttributesNotKept, errno);
  }
  return Result::done();
}

Result compare(const std::string& old_path, const std::string& new_path) {
  acl_t old_acl = acl_get_file(old_path.c_str(), ACL_TYPE_ACCESS);
  acl_t new_acl = acl_get_file(new_path.c_str(), ACL_TYPE_ACCESS);
  // Where the file system has no ACLs, both fail alike.
  const bool same_acl = (!old_acl && !new_acl) || (old_acl && new_acl && acl_cmp(old_acl, new_acl) == 0);
  if (old_acl) acl_free(old_acl);
  if (new_acl) acl_free(new_acl);
  if (!same_acl) return Result::failed(Reason::kAclNotKept);
  std::vector<std::string> names;
  if (const int error = carried_names(old_path, names)) return Result::failed(Reason::kUnreadable, error);
  std::string old_value, new_value;
  for (const std::string& name : names) {
    if (const int error = value_of(old_path, name, old_value)) return Result::failed(Reason::kUnreadable, error);
    if (const int error = value_of(new_path, name, new_value))
      return Result::failed(Reason::kAttributesNotKept, error);
    if (new_value != old_value) return Result::failed(Reason::kAttributesNotKept);
  }
  return Result::done();
}

}  // namespace platform::acl_attributes
