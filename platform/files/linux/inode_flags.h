// The inode flags a user or root sets (chattr, and XFS's own through xfs_io) that a
// file made new would lack, or would get from its folder where the old one had not:
// read once from NAME, given to the new file, and compared after.
#pragma once

#include <linux/fs.h>
#include <sys/stat.h>

#include "files/result.h"

namespace platform::detail {

// What of a file's flags is known, and their values.
struct Marks {
  int flags_known = 0;  // bits of the carried flags
  int flags = 0;
  unsigned xflags_known = 0;  // bits of the carried extended flags
  bool rest_known = false;    // the project ID and the extent size hints
  struct fsxattr x {};
};

// The flags of a file open for reading or writing, as lsattr reads them. A file system
// that keeps no flags (the calls are not there) gives none, which is no failure: there
// is nothing to keep.
Result read_marks(int fd, Marks& marks);

// What statx shows anyone of them, without opening the file.
Marks marks_shown(const struct statx& st);

// The marks of the new file, which the user may always read: statx's where the flags'
// calls are not there.
Marks marks_of_new(int fd);

// Gives the open file the wanted marks, leaving those not known as they are. Some must
// be given while the file is empty (no copy-on-write, the extent hints, real-time
// data); synchronous writes are left off until the copy is done, or it would crawl.
Result give_marks(int fd, const Marks& want, bool with_sync);

bool same_marks(const Marks& want, const Marks& got);

}  // namespace platform::detail
