// Small helpers the Linux rooms of the file layer share.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/faults.h"
#include "files/files.h"

namespace platform::detail {

inline int fd_of(const File& f) { return static_cast<int>(f.native()); }

inline FileIdentity identity_of(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

inline std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the program may name its open files by /proc/self/fd/N: the new file without
// a name is reached that way, and the old one's ACL and attributes are read that way,
// without opening it.
inline bool proc_usable() {
  return !faults::fail_now(faults::Step::kNoProc) && access("/proc/self/fd", X_OK) == 0;
}

// The call that just failed, as a result.
inline Result from_errno() { return Result::system(errno); }
inline Result from_errno(Reason reason) { return Result::failed(reason, errno); }

}  // namespace platform::detail
