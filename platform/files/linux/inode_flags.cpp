/*
 * Carries inode flags, extended flags, project ID and extent size hints from one file to another
 * through the file system's ioctls. Marks pairs its bits with masks of the known ones, so that an
 * unknown bit is not taken for a clear one. read_marks asks the ioctls, marks_shown draws what it
 * can from a statx result, and marks_of_new falls back from the first to the second. give_marks
 * sets wanted marks on an open descriptor, and same_marks compares wanted marks with found ones.
 */
#include "files/linux/inode_flags.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cstdint>

#include "files/faults.h"

#include <cerrno>

namespace platform::detail {
namespace {

// Immutable and append-only refuse the replacement instead, and the rest (extents,
// inline data, encryption) are the file system's own record.
constexpr int kCarriedFlags = FS_NOATIME_FL | FS_SYNC_FL | FS_NOCOW_FL | FS_NODUMP_FL | FS_COMPR_FL |
                              FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_SECRM_FL |
                              FS_UNRM_FL;
// Those of the extended interface, besides the ones it shares with the above; with them
// go the project ID and the extent size hints.
constexpr unsigned kCarriedXflags = FS_XFLAG_REALTIME | FS_XFLAG_EXTSIZE | FS_XFLAG_NODEFRAG |
                                    FS_XFLAG_FILESTREAM | FS_XFLAG_DAX | FS_XFLAG_COWEXTSIZE;

// The file system has no such call: it keeps no such flags.
bool not_kept_here(int error) {
  return error == ENOTTY || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// A bit counts only where the mask says the file system reports it.
bool has_attribute(const struct statx& st, std::uint64_t attribute) {
  return (st.stx_attributes & st.stx_attributes_mask & attribute) != 0;
}

}  // namespace

Result read_marks(int fd, Marks& m) {
  m = Marks{};
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    // The whole carried set becomes known, so a bit missing from flags is known to be clear.
    m.flags_known = kCarriedFlags;
    m.flags = flags & kCarriedFlags;
  } else if (!not_kept_here(errno)) {
    // This returns before the second ioctl, so the extended half stays unknown too.
    return Result::failed(Reason::kUnreadable, errno);
  }
  if (ioctl(fd, FS_IOC_FSGETXATTR, &m.x) == 0) {
    // Unlike flags, x.fsx_xflags keeps bits outside the carried set; whoever uses it must apply
    // xflags_known.
    m.xflags_known = kCarriedXflags;
    m.rest_known = true;
  } else if (!not_kept_here(errno)) {
    return Result::failed(Reason::kUnreadable, errno);
  }
  return Result::done();
}

Marks marks_shown(const struct statx& st) {
  Marks m;
  const auto shown = [&](std::uint64_t attribute) { return (st.stx_attributes_mask & attribute) != 0; };
  if (shown(STATX_ATTR_NODUMP)) m.flags_known |= FS_NODUMP_FL;
  if (shown(STATX_ATTR_COMPRESSED)) m.flags_known |= FS_COMPR_FL;
  if (has_attribute(st, STATX_ATTR_NODUMP)) m.flags |= FS_NODUMP_FL;
  if (has_attribute(st, STATX_ATTR_COMPRESSED)) m.flags |= FS_COMPR_FL;
  if (shown(STATX_ATTR_DAX)) m.xflags_known = FS_XFLAG_DAX;
  if (has_attribute(st, STATX_ATTR_DAX)) m.x.fsx_xflags = FS_XFLAG_DAX;
  return m;
}

Marks marks_of_new(int fd) {
  Marks m;
  (void)read_marks(fd, m);
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0) {
    const Marks shown = marks_shown(st);
    // Each half falls back on its own, and only where its ioctl gave nothing, as statx shows fewer
    // bits.
    if (m.flags_known == 0) m.flags_known = shown.flags_known, m.flags = shown.flags;
    if (m.xflags_known == 0) m.xflags_known = shown.xflags_known, m.x.fsx_xflags = shown.x.fsx_xflags;
  }
  return m;
}

bool same_marks(const Marks& want, const Marks& got) {
  // Whatever is known of the wanted marks must be known of the found ones too; otherwise they
  // count as different.
  if ((want.flags_known & ~got.flags_known) != 0 || (want.xflags_known & ~got.xflags_known) != 0 ||
      (want.rest_known && !got.rest_known))
    return false;
  // With want 01, got 11 and known 01, the XOR gives 10 and the mask leaves 0: no difference.
  if (((want.flags ^ got.flags) & want.flags_known) != 0) return false;
  if (((want.x.fsx_xflags ^ got.x.fsx_xflags) & want.xflags_known) != 0) return false;
  return !want.rest_known ||
         (want.x.fsx_projid == got.x.fsx_projid && want.x.fsx_extsize == got.x.fsx_extsize &&
          want.x.fsx_cowextsize == got.x.fsx_cowextsize);
}

Result give_marks(int fd, const Marks& want, bool with_sync) {
  if (faults::fail_now(faults::Step::kGiveFlags)) return Result::done();  // as if given, and not
  Marks wanted = want;
  // The bit stays in flags_known, so a known sync flag is switched off on the file, not left
  // alone.
  if (!with_sync) wanted.flags &= ~FS_SYNC_FL;
  if (wanted.flags_known != 0) {
    int now = 0;
    // Unreadable flags matter only if some flag was to be set.
    if (ioctl(fd, FS_IOC_GETFLAGS, &now) != 0)
      return (wanted.flags & wanted.flags_known) == 0 ? Result::done()
                                                      : Result::failed(Reason::kFlagsNotKept, errno);
    // With now 1100, known 0110 and wanted 0010, next is 1000 | 0010 = 1010: bits outside the mask
    // survive.
    int next = (now & ~wanted.flags_known) | (wanted.flags & wanted.flags_known);
    if (next != now && ioctl(fd, FS_IOC_SETFLAGS, &next) != 0) return Result::failed(Reason::kFlagsNotKept, errno);
  }
  if (wanted.xflags_known != 0 || wanted.rest_known) {
    struct fsxattr now {};
    if (ioctl(fd, FS_IOC_FSGETXATTR, &now) != 0)
      return (wanted.x.fsx_xflags & wanted.xflags_known) == 0 && !wanted.rest_known
                 ? Result::done()
                 : Result::failed(Reason::kFlagsNotKept, errno);
    struct fsxattr next = now;
    next.fsx_xflags = (now.fsx_xflags & ~wanted.xflags_known) | (wanted.x.fsx_xflags & wanted.xflags_known);
    if (wanted.rest_known) {
      next.fsx_projid = wanted.x.fsx_projid;
      next.fsx_extsize = wanted.x.fsx_extsize;
      next.fsx_cowextsize = wanted.x.fsx_cowextsize;
    }
    // Skipping a set that changes nothing avoids failing where the file system would refuse the
    // call.
    const bool same = next.fsx_xflags == now.fsx_xflags && next.fsx_projid == now.fsx_projid &&
                      next.fsx_extsize == now.fsx_extsize && next.fsx_cowextsize == now.fsx_cowextsize;
    if (!same && ioctl(fd, FS_IOC_FSSETXATTR, &next) != 0) return Result::failed(Reason::kFlagsNotKept, errno);
  }
  return Result::done();
}

}  // namespace platform::detail
