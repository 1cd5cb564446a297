/*
 * Carries what belonged to an old file besides its bytes over to the new one that replaces it.
 * read_kept gathers it into a Kept, and may_keep judges from that alone whether this user could
 * reproduce it. give_while_empty and give_rest then apply it to the new file's descriptor, before
 * and after the data is written, and compare reads the result back. The functions share no state:
 * the caller holds the Kept and passes it to each step.
 */
#include "files/linux/kept.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/faults.h"
#include "files/linux/acl_attributes.h"
#include "files/linux/system.h"

namespace platform::detail {
namespace {

// The effective group is tested by itself because getgroups need not list it. If either getgroups
// call fails, the answer is no: a second call returning -1 leaves the loop without a turn.
bool in_my_groups(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  return false;
}

// The file opened for a moment to read its flags: for reading, or, where the user may
// only write it, for writing (which changes nothing); never waiting on a lease.
int open_for_flags(const NameRef& name) {
  const int how = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = openat(name.folder, name.leaf.c_str(), O_RDONLY | how);
  // Only a refusal of permission leads to the second try; after any other failure errno still
  // tells the caller why the first open failed.
  if (fd < 0 && errno == EACCES) fd = openat(name.folder, name.leaf.c_str(), O_WRONLY | how);
  return fd;
}

}  // namespace

bool same_time(const struct statx_timestamp& a, const struct statx_timestamp& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

Result read_kept(const NameRef& name, Kept& kept) {
  struct statx st;
  if (statx(name.held, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) != 0)
    return from_errno();
  kept.owner = st.stx_uid;
  kept.group = st.stx_gid;
  // Drops the file type bits, so 0104755 becomes 04755, a value fchmod takes and the later
  // comparisons use.
  kept.mode = st.stx_mode & 07777;
  kept.changed = st.stx_ctime;
  kept.written = st.stx_mtime;
  kept.size = st.stx_size;
  kept.marks = marks_shown(st);
  const int look = open_for_flags(name);
  if (look < 0) return from_errno(Reason::kUnreadable);
  File opened(look);
  struct stat seen;
  if (fstat(look, &seen) != 0) return from_errno(Reason::kUnreadable);
  // statx went by the held descriptor but this open went by name, which may lead to another file
  // by now; its flags must not be mixed with the held file's owner and mode.
  if (!same_file(identity_of(seen), name.identity)) return Result::failed(Reason::kReplacedMeanwhile);
  Marks read;
  if (const Result r = read_marks(look, read); !r.ok()) return r;
  // Mask and values are replaced together, so no bit counts as known with a value from the other
  // source. Where the open file told none, those from statx stand.
  if (read.flags_known != 0) kept.marks.flags_known = read.flags_known, kept.marks.flags = read.flags;
  if (read.xflags_known != 0) kept.marks.xflags_known = read.xflags_known, kept.marks.x = read.x;
  kept.marks.rest_known = read.rest_known;
  return acl_attributes::snapshot(name.held_path, kept.acl_attributes);
}

bool same_kept(const Kept& a, const Kept& b) {
  return a.owner == b.owner && a.group == b.group && a.mode == b.mode && same_time(a.written, b.written) &&
         a.size == b.size && same_marks(a.marks, b.marks) && same_marks(b.marks, a.marks) &&
         a.acl_attributes == b.acl_attributes;
}

Result may_keep(const Kept& kept) {
  if (geteuid() == 0) return Result::done();
  if (kept.owner != geteuid()) return Result::failed(Reason::kOwnerNotKept);
  if (!in_my_groups(kept.group)) return Result::failed(Reason::kGroupNotKept);
  return Result::done();
}

Result give_while_empty(int fd, const Kept& kept) {
  struct stat now;
  if (fstat(fd, &now) != 0) return from_errno();
  // Where owner and group already match, fchown is not called at all. If both differ and the call
  // fails, the owner is the reason given; the group is named only when the owner was right
  // already.
  if ((now.st_uid != kept.owner || now.st_gid != kept.group) &&
      (faults::fail_now(faults::Step::kGiveOwner) ? (errno = EDQUOT, true)
                                                  : fchown(fd, kept.owner, kept.group) != 0))
    return from_errno(now.st_uid != kept.owner ? Reason::kOwnerNotKept : Reason::kGroupNotKept);
  return give_marks(fd, kept.marks, false);
}

Result give_rest(int fd, const std::string& old_path, const std::string& new_path, const Kept& kept) {
  if (!faults::fail_now(faults::Step::kGiveMetadata)) {
    if (const Result r = acl_attributes::give(old_path, new_path); !r.ok()) return r;
    if (const Result r = give_marks(fd, kept.marks, true); !r.ok()) return r;
  }
  const bool set = faults::fail_now(faults::Step::kNoPermissions) ? (errno = ENOSYS, false)
                                                                   : fchmod(fd, kept.mode) == 0;
  if (!set) {
    // A file system without permissions (FAT through FUSE) shows one mode for every
    // file, which the old file had too where the new one shows it.
    const int error = errno;
    struct stat now;
    // Saved first, since fstat may overwrite errno. With ENOSYS, a new file showing 0600 where
    // 0644 was kept fails, and one showing 0644 passes; an error such as EIO fails even when the
    // modes agree.
    if ((error != ENOSYS && error != EPERM && error != EOPNOTSUPP) || fstat(fd, &now) != 0 ||
        (now.st_mode & 07777) != kept.mode)
      return Result::failed(Reason::kModeNotKept, error);
  }
  return Result::done();
}

Result compare(int fd, const std::string& old_path, const std::string& new_path, const Kept& kept) {
  struct stat now;
  if (fstat(fd, &now) != 0) return from_errno();
  if (now.st_uid != kept.owner) return Result::failed(Reason::kOwnerNotKept);
  if (now.st_gid != kept.group) return Result::failed(Reason::kGroupNotKept);
  // The system clears setgid in silence where the user is not in the file's group.
  if ((now.st_mode & 07777) != kept.mode) return Result::failed(Reason::kModeNotKept);
  if (!same_marks(kept.marks, marks_of_new(fd))) return Result::failed(Reason::kFlagsNotKept);
  return acl_attributes::compare(old_path, new_path);
}

}  // namespace platform::detail
