// The restore's files on Linux: open(2) with O_NONBLOCK, so that a named pipe is
// refused instead of waited for; fstat(2) on the open descriptor, so that the file
// checked is the file read. The output's folder is held open from its inspection on,
// and the new file is made, named and renamed relative to it, so that a folder renamed
// meanwhile still gets the file and strands nothing. The new file has no name
// (O_TMPFILE) until it is finished, where the file system allows it.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#ifdef KNITBOX_WITH_ACL
#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#endif

#include "files/faults.h"
#include "files/files.h"

namespace platform {
namespace {

int fd_of(const File& f) { return static_cast<int>(f.native()); }

FileIdentity identity_of(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Waiting was only kept off for the open; reads and writes may wait again.
bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

// What a new file gets when no old one is replaced: what the user's umask leaves of
// rw-rw-rw-, as for any file a program creates.
mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The flags a user sets on a file with chattr that a new file would not have: the rest
// describe how the file is stored, or belong to the system.
constexpr int kKeptFlags = FS_NODUMP_FL | FS_NOATIME_FL;
// Flags under which the old name cannot be replaced.
constexpr int kFixedFlags = FS_IMMUTABLE_FL | FS_APPEND_FL;

// The named new file of a restore under way, removed if the process is ended by a
// signal meanwhile (a user logging out, a kill): one at a time, as restores run one at
// a time in a process.
volatile sig_atomic_t pending_folder = -1;
char pending_name[64];
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[3];
bool handled[3];

void remove_pending_and_end(int signal_number) {
  if (pending_folder >= 0) unlinkat(pending_folder, pending_name, 0);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void set_pending(int folder, const std::string& name) {
  std::snprintf(pending_name, sizeof pending_name, "%s", name.c_str());
  pending_folder = folder;
  struct sigaction action {};
  action.sa_handler = remove_pending_and_end;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    // A signal the process was told to ignore (nohup) stays ignored.
    handled[i] = sigaction(kEndingSignals[i], nullptr, &previous[i]) == 0 &&
                 previous[i].sa_handler != SIG_IGN &&
                 sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void clear_pending() {
  pending_folder = -1;
  for (int i = 0; i < 3; ++i)
    if (handled[i]) sigaction(kEndingSignals[i], &previous[i], nullptr);
}

// Makes a name for the new file in the folder: with make(name) true once a name was
// free. Another restore's file of the same form is never touched.
template <typename Make>
bool with_new_name(std::string& name, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporary_beside("", false);
    if (make(name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Whether a file made without a name can be given one: through /proc, or by a process
// that may link any open file (root).
bool can_name_anonymous_files() {
  return access("/proc/self/fd", X_OK) == 0 || geteuid() == 0;
}

}  // namespace

bool File::close() {
  if (native_ == kNone) return true;
  int fd = static_cast<int>(native_);
  native_ = kNone;
  return ::close(fd) == 0;
}

PieceOpen open_piece(const std::string& path, OpenFile& piece) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR: a folder on the way is a file, so no file of that name can exist.
    // ENOENT with a name that is there after all: a link that leads nowhere, which
    // the user sees as a piece, so it must not end the set quietly.
    if (errno == EMFILE || errno == ENFILE) return PieceOpen::kTooMany;
    struct stat st;
    bool missing = errno == ENOTDIR || (errno == ENOENT && lstat(path.c_str(), &st) != 0);
    return missing ? PieceOpen::kMissing : PieceOpen::kRefused;
  }
  File file(fd);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !clear_nonblocking(fd))
    return PieceOpen::kRefused;
  piece.size = static_cast<std::uint64_t>(st.st_size);
  // An empty file is empty, unless a byte can be read from it all the same: then the
  // system does not know its size (files under /proc and /sys). pread leaves the
  // position where the copy starts.
  char byte;
  piece.size_known = st.st_size != 0 || pread(fd, &byte, 1, 0) == 0;
  piece.file = std::move(file);
  piece.identity = identity_of(st);
  return PieceOpen::kOpened;
}

OutputName inspect_output(const std::string& path) {
  OutputName name;
  name.path = path;
  const std::string folder = folder_of(path, false);
  name.leaf = path.substr(folder.size());
  if (name.leaf.empty() || name.leaf == "." || name.leaf == "..") return name;
  // O_PATH: a folder the user may write and search but not list is still theirs to use.
  int dir = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return name;
  name.folder = File(dir);
  struct stat folder_st;
  if (fstat(dir, &folder_st) != 0 || faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0)
    return name;

  struct statx st;
  if (statx(dir, name.leaf.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) != 0) {
    // Absent: made new. Anything else (a name too long) cannot be written either.
    name.replaceable = errno == ENOENT;
    name.mode = default_mode();
    return name;
  }
  // A file mounted over the name stays where it is: the rename would be refused.
  if (st.stx_attributes & st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return name;
  // In a sticky folder (such as /tmp) only the owner of the name or of the folder may
  // replace it.
  if ((folder_st.st_mode & S_ISVTX) && geteuid() != 0 && st.stx_uid != geteuid() &&
      folder_st.st_uid != geteuid())
    return name;
  if (S_ISLNK(st.stx_mode)) {
    // The link itself is replaced; only its target's identity matters, to refuse a
    // link to one of the pieces.
    struct stat target;
    if (fstatat(dir, name.leaf.c_str(), &target, 0) == 0) name.identity = identity_of(target);
    name.replaceable = true;
    name.mode = default_mode();
    return name;
  }
  if (!S_ISREG(st.stx_mode)) return name;
  name.identity = {true, makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
  // A file its owner made read-only stays as it is, as cp leaves it (an immutable one
  // is refused here too).
  if (faccessat(dir, name.leaf.c_str(), W_OK, AT_EACCESS) != 0) return name;
  // The old file is kept open to copy its ACL and attributes from: for reading where
  // the user may read it, else as a path.
  int old = openat(dir, name.leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  name.old_readable = old >= 0;
  if (old < 0) old = openat(dir, name.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  name.old = File(old);
  int flags = 0;
  if (name.old_readable && ioctl(old, FS_IOC_GETFLAGS, &flags) == 0) {
    if (flags & kFixedFlags) return name;
    name.flags = static_cast<std::uint32_t>(flags & kKeptFlags);
  }
  name.replaceable = true;
  name.exists = true;
  name.mode = st.stx_mode & 07777;
  name.owner = st.stx_uid;
  name.group = st.stx_gid;
  return name;
}

Replacement::~Replacement() {
  const bool named = !temporary_.empty() && !placed_;
  file_.close();
  if (named) {
    unlinkat(fd_of(output_->folder), temporary_.c_str(), 0);
    clear_pending();
  }
}

bool Replacement::create(const OutputName& output) {
  if (faults::fail_now(faults::Step::kCreateTemporary)) return false;
  output_ = &output;
  const int dir = fd_of(output.folder);
  // Readable by the user alone until it is finished: the old file's permission bits
  // may be stricter than the umask's.
  if (can_name_anonymous_files() && !faults::fail_now(faults::Step::kAnonymousFile)) {
    int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file_ = File(fd);
      return true;
    }
  }
  // A file system without files that have no name: a named one, removed on every way
  // out but the hardest kill.
  std::string name;
  const bool made = with_new_name(name, [&](const std::string& candidate) {
    int fd = openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    file_ = File(fd);
    return true;
  });
  if (!made) return false;
  temporary_ = name;
  set_pending(dir, name);
  return true;
}

// What made the old file the user's, as cp -p and rsync keep it: the owner and group
// where the system allows (root keeps both; anyone else keeps a group they belong to;
// where neither can be kept, the new file is the user's own, as a copy they make
// would be); setuid and setgid only where both were kept; the ACL, the extended
// attributes and the flags where the file system has them.
static void keep_what_made_it_theirs(int fd, const OutputName& old, mode_t& mode) {
  struct stat now;
  if (fstat(fd, &now) != 0) return;
  if (now.st_uid != old.owner || now.st_gid != old.group) {
    if (fchown(fd, old.owner, old.group) != 0 && now.st_gid != old.group &&
        fchown(fd, static_cast<uid_t>(-1), old.group) != 0) {
      // Neither can be kept: the new file stays the user's own.
    }
    if (fstat(fd, &now) != 0) return;
  }
  if (now.st_uid != old.owner || now.st_gid != old.group)
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
#ifdef KNITBOX_WITH_ACL
  const int from = fd_of(old.old);
  const std::string from_path = proc_path(from);
  if (old.old_readable) {
    // Every attribute but those the system's xattr.conf leaves out; ACLs come next.
    (void)attr_copy_fd(old.path.c_str(), from, old.path.c_str(), fd, nullptr, nullptr);
  }
  acl_t acl = old.old_readable ? acl_get_fd(from) : acl_get_file(from_path.c_str(), ACL_TYPE_ACCESS);
  if (acl) {
    // An ACL that says no more than the permission bits is left to them.
    if (acl_equiv_mode(acl, nullptr) != 0) (void)acl_set_fd(fd, acl);
    acl_free(acl);
  }
#endif
  int flags = 0;
  if (old.flags != 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags |= static_cast<int>(old.flags);
    (void)ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
}

bool Replacement::finish() {
  const int fd = fd_of(file_);
  auto mode = static_cast<mode_t>(output_->mode);
  if (output_->exists) keep_what_made_it_theirs(fd, *output_, mode);
  // After the owner: a change of owner clears setuid and setgid. With an ACL, the
  // group bits are its mask, as they were on the old file.
  if (fchmod(fd, mode) != 0) return false;
  return !faults::fail_now(faults::Step::kSync) && fsync(fd) == 0;
}

bool Replacement::put_in_place() {
  const int dir = fd_of(output_->folder);
  if (temporary_.empty()) {
    // The finished file gets its name only now, just before the rename.
    const int fd = fd_of(file_);
    const std::string from = proc_path(fd);
    std::string name;
    const bool named = with_new_name(name, [&](const std::string& candidate) {
      return linkat(fd, "", dir, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
             (errno != EEXIST &&
              linkat(AT_FDCWD, from.c_str(), dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0);
    });
    if (!named) return false;
    temporary_ = name;
    set_pending(dir, name);
  }
  if (!file_.close() || faults::fail_now(faults::Step::kRename) ||
      renameat(dir, temporary_.c_str(), dir, output_->leaf.c_str()) != 0)
    return false;
  placed_ = true;
  clear_pending();
  // The rename is done and NAME whole; syncing the folder only makes it survive a power
  // cut. A folder that cannot be synced is no reason to call the restore failed.
  int sync_dir = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (sync_dir >= 0) {
    (void)fsync(sync_dir);
    ::close(sync_dir);
  }
  return true;
}

std::int64_t read_some(File& from, char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kRead)) return -1;
  for (;;) {
    ssize_t got = read(fd_of(from), buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool write_all(File& to, const char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kWrite)) return false;
  while (size > 0) {
    ssize_t put = write(fd_of(to), buffer, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    buffer += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

std::uint64_t copy_in_system(File& from, File& to, std::uint64_t size) {
#ifdef __linux__
  if (faults::fail_now(faults::Step::kSystemCopy)) return 0;
  // One call is asked for at most 1 GiB, well within what the kernel copies at once
  // (a little under 2 GiB); the caller asks again for the rest.
  constexpr std::uint64_t kMost = 1u << 30;
  for (;;) {
    ssize_t copied = copy_file_range(fd_of(from), nullptr, fd_of(to), nullptr,
                                     static_cast<std::size_t>(size < kMost ? size : kMost), 0);
    if (copied >= 0) return static_cast<std::uint64_t>(copied);
    // Whatever the reason (no such call, another file system, a file system that
    // cannot, a full disk, a failing disk), the caller's own copy goes on, and its
    // reads and writes tell which side failed.
    if (errno != EINTR) return 0;
  }
#else
  (void)from;
  (void)to;
  (void)size;
  return 0;
#endif
}

std::string working_folder() {
  // No PATH_MAX: a folder may lie deeper than that, and getcwd tells how deep.
  std::string folder(4096, '\0');
  for (;;) {
    if (getcwd(&folder[0], folder.size())) return folder.c_str();
    if (errno != ERANGE) return "";
    folder.resize(folder.size() * 2);
  }
}

std::string absolute_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string folder = working_folder();
  if (folder.empty()) return path;
  return folder == "/" ? folder + path : folder + "/" + path;
}

}  // namespace platform
