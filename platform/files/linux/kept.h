// What made NAME the user's beyond its bytes, as one set: its owner and group, its
// whole mode (setuid, setgid and sticky too), its inode flags, its access ACL and its
// extended attributes. Read from NAME (once at the inspection, and again before it is
// given, to carry what another program changed meanwhile), given to the new file, and
// compared with it after; nothing of it is ever dropped in silence.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "files/files.h"
#include "files/linux/inode_flags.h"

namespace platform::detail {

struct Kept {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the bits of 07777
  Marks marks;
  // NAME's change time when this was read: any later change of NAME shows there.
  struct statx_timestamp changed {};
  // Its bytes' last write and size: where another program wrote to it, its change
  // cannot be carried into a new file of other bytes.
  struct statx_timestamp written {};
  std::uint64_t size = 0;
  // Its ACL and extended attributes as one value (acl_attributes::snapshot).
  std::string acl_attributes;
};

// How NAME is reached: its folder and name, the descriptor that holds it (O_PATH, so
// that opening it breaks no lease), and a path to read its ACL and attributes by.
struct NameRef {
  int folder;
  std::string leaf;
  int held;
  std::string held_path;
  FileIdentity identity;
};

// Reads what NAME has. Its flags are read as lsattr reads them, from the file opened
// for a moment (for writing, where the user may only write it); what cannot be read
// (a lease another program holds, attributes of a file the user may not read) could
// not be kept, so it fails here, before anything is written.
Result read_kept(const NameRef& name, Kept& kept);

// Whether two reads of NAME found the same: bytes, owner, group, mode, flags, ACL and
// attributes (its change time aside, which a rename moves too).
bool same_kept(const Kept& a, const Kept& b);

bool same_time(const struct statx_timestamp& a, const struct statx_timestamp& b);

// Whether this user may keep it: root keeps any owner and group; anyone else a file
// of their own, in a group they belong to. A user never takes over another user's file,
// never moves it out of its group, never drops its setgid bit.
Result may_keep(const Kept& kept);

// What an empty file must get: the owner and group, and the flags only an empty file
// takes.
Result give_while_empty(int fd, const Kept& kept);

// The rest, once the copy is done: the ACL and attributes, synchronous writes, and
// last the whole mode (a change of owner clears setuid and setgid; with an ACL, the
// group bits are its mask).
Result give_rest(int fd, const std::string& old_path, const std::string& new_path, const Kept& kept);

// Whether the new file has all of it.
Result compare(int fd, const std::string& old_path, const std::string& new_path, const Kept& kept);

}  // namespace platform::detail
