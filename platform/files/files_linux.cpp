// The restore's files on Linux: open(2) with O_NONBLOCK, so that a named pipe is
// refused instead of waited for; fstat(2) on the open descriptor, so that the file
// checked is the file read. The output's folder is held open from its inspection on,
// and the new file is made, named and renamed relative to it, so that a folder renamed
// meanwhile still gets the file and strands nothing. The new file has no name
// (O_TMPFILE) until it is finished, where the file system allows it; a named one is
// removed by the one cleanup that every way out of the program reaches.
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <thread>

#include "files/faults.h"
#include "files/files.h"
#include "files/keep.h"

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

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the program may name its open files by /proc/self/fd/N: the new file
// without a name is reached that way, and the old one's ACL and attributes are read
// that way, without opening it.
bool proc_usable() {
  return !faults::fail_now(faults::Step::kNoProc) && access("/proc/self/fd", X_OK) == 0;
}

bool has_attribute(const struct statx& st, std::uint64_t attribute) {
  return (st.stx_attributes & st.stx_attributes_mask & attribute) != 0;
}

// Why a step failed where the system gave no error of its own (something looked at and
// found wrong): told in place of errno's words until the next clear_last_error().
thread_local const char* own_reason = nullptr;
bool fail_for(const char* reason) {
  own_reason = reason;
  return false;
}

// The inode flags a user or root sets (chattr) that a file made new would lack, or get
// from its folder where the old one had not: the new file is given exactly the old
// one's. Immutable and append-only refuse the replacement instead, and the rest
// (extents, inline data, encryption) are the file system's own record.
constexpr int kCarriedFlags = FS_NOATIME_FL | FS_SYNC_FL | FS_NOCOW_FL | FS_NODUMP_FL | FS_COMPR_FL |
                              FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_SECRM_FL |
                              FS_UNRM_FL;
// Those of the extended interface (xfs_io chattr), besides the ones it shares with the
// above; with them go the project ID and the extent size hints.
constexpr unsigned kCarriedXflags = FS_XFLAG_REALTIME | FS_XFLAG_EXTSIZE | FS_XFLAG_NODEFRAG |
                                    FS_XFLAG_FILESTREAM | FS_XFLAG_DAX | FS_XFLAG_COWEXTSIZE;

// What of a file's flags is known, and their values. Read from the file itself where
// the user may open it (as lsattr does); otherwise only what statx shows anyone.
struct Marks {
  int flags_known = 0;  // bits of kCarriedFlags
  int flags = 0;
  unsigned xflags_known = 0;  // bits of kCarriedXflags
  bool rest_known = false;    // the project ID and the extent size hints
  struct fsxattr x {};
};

Marks marks_of(int fd) {
  Marks m;
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    m.flags_known = kCarriedFlags;
    m.flags = flags & kCarriedFlags;
  }
  if (ioctl(fd, FS_IOC_FSGETXATTR, &m.x) == 0) {
    m.xflags_known = kCarriedXflags;
    m.rest_known = true;
  }
  return m;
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

// The marks of the new file, which the user may always read: statx's where the
// flags' calls are not there (a file system without them).
Marks marks_of_or_shown(int fd) {
  Marks m = marks_of(fd);
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0) {
    const Marks shown = marks_shown(st);
    if (m.flags_known == 0) m.flags_known = shown.flags_known, m.flags = shown.flags;
    if (m.xflags_known == 0) m.xflags_known = shown.xflags_known, m.x.fsx_xflags = shown.x.fsx_xflags;
  }
  return m;
}

bool same_marks(const Marks& want, const Marks& got) {
  if ((want.flags_known & ~got.flags_known) != 0 || (want.xflags_known & ~got.xflags_known) != 0 ||
      (want.rest_known && !got.rest_known))
    return false;
  if (((want.flags ^ got.flags) & want.flags_known) != 0) return false;
  if (((want.x.fsx_xflags ^ got.x.fsx_xflags) & want.xflags_known) != 0) return false;
  return !want.rest_known ||
         (want.x.fsx_projid == got.x.fsx_projid && want.x.fsx_extsize == got.x.fsx_extsize &&
          want.x.fsx_cowextsize == got.x.fsx_cowextsize);
}

// Gives the open file the wanted marks, leaving those not known as they are. Some must
// be given while the file is empty (no copy-on-write, the extent hints, real-time
// data); synchronous writes are left off until the copy is done, or it would crawl.
bool give_marks(int fd, const Marks& want, bool with_sync) {
  Marks wanted = want;
  if (!with_sync) wanted.flags &= ~FS_SYNC_FL;
  if (wanted.flags_known != 0) {
    int now = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &now) != 0) return (wanted.flags & wanted.flags_known) == 0;
    int next = (now & ~wanted.flags_known) | (wanted.flags & wanted.flags_known);
    if (next != now && ioctl(fd, FS_IOC_SETFLAGS, &next) != 0) return false;
  }
  if (wanted.xflags_known != 0 || wanted.rest_known) {
    struct fsxattr now {};
    if (ioctl(fd, FS_IOC_FSGETXATTR, &now) != 0)
      return (wanted.x.fsx_xflags & wanted.xflags_known) == 0 && !wanted.rest_known;
    struct fsxattr next = now;
    next.fsx_xflags = (now.fsx_xflags & ~wanted.xflags_known) | (wanted.x.fsx_xflags & wanted.xflags_known);
    if (wanted.rest_known) {
      next.fsx_projid = wanted.x.fsx_projid;
      next.fsx_extsize = wanted.x.fsx_extsize;
      next.fsx_cowextsize = wanted.x.fsx_cowextsize;
    }
    const bool same = next.fsx_xflags == now.fsx_xflags && next.fsx_projid == now.fsx_projid &&
                      next.fsx_extsize == now.fsx_extsize && next.fsx_cowextsize == now.fsx_cowextsize;
    if (!same && ioctl(fd, FS_IOC_FSSETXATTR, &next) != 0) return false;
  }
  return true;
}

// The reasons told where the system gives none.
constexpr char kOwnerNotKept[] = "another user's file: only root may keep its owner";
constexpr char kGroupNotKept[] = "its group is not one of yours: only root may keep it";
constexpr char kFlagsNotKept[] = "its file flags (lsattr) cannot be given to a new file here";
constexpr char kAclNotKept[] = "its ACL or extended attributes did not come through to the new file";
constexpr char kReplacedMeanwhile[] = "replaced by another program meanwhile, whose file is kept";
constexpr char kNotAFileName[] = "not a file name";
constexpr char kFolderSealed[] = "its folder is immutable or append-only";
constexpr char kMountedOver[] = "a file is mounted over it";
constexpr char kStickyFolder[] = "another user's file, in a folder where only its owner may replace it";
constexpr char kNotARegularFile[] = "not a regular file";
constexpr char kFileSealed[] = "immutable, append-only or sealed (fs-verity)";
constexpr char kAttributesUnreadable[] = "its extended attributes cannot all be read, so could not be kept";

// The one cleanup every way out reaches: the named new files of restores under way
// are removed on exit() (whoever calls it: the program, a window toolkit that lost its
// display) and on every signal whose default action ends the process, the real-time
// ones included, and the signal is then passed on to whatever handled it before (the
// program's own stop request, a sanitizer's report) or ends the process as it would
// have. A signal the process was told to ignore (nohup) stays ignored.
struct Pending {
  volatile sig_atomic_t folder;
  char name[64];
};
constexpr int kMostPending = 4;
Pending pending[kMostPending] = {{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}};
struct sigaction previous[NSIG];
bool handled[NSIG];
bool installed = false;

// Whether the default action of the signal ends the process: all but these, which
// are ignored or stop it, and SIGKILL, which no program may catch.
bool ends_by_default(int signal_number) {
  switch (signal_number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
      return false;
    default:
      return true;
  }
}

void remove_pending() {
  for (Pending& p : pending) {
    const int folder = p.folder;
    p.folder = -1;
    if (folder >= 0) unlinkat(folder, p.name, 0);
  }
}

void remove_pending_and_pass_on(int signal_number, siginfo_t* info, void* context) {
  remove_pending();
  const struct sigaction& before = previous[signal_number];
  if (before.sa_flags & SA_SIGINFO) return before.sa_sigaction(signal_number, info, context);
  if (before.sa_handler != SIG_DFL) return before.sa_handler(signal_number);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The numbers the C library keeps for itself (32 and 33 with glibc) end the process by
// default too, but no handler may be set for them: they are held off instead while a
// named file is pending, through the system call itself (the library's own call leaves
// them out), and one that came meanwhile ends the process once the name is gone or in
// place.
std::uint64_t library_signals() {
  // The kernel's real-time signals start at 32; the library's, which programs get, at
  // SIGRTMIN: those between are the library's.
  std::uint64_t set = 0;
  for (int signal_number = 32; signal_number < SIGRTMIN && signal_number <= 64; ++signal_number)
    set |= std::uint64_t{1} << (signal_number - 1);
  return set;
}

void hold_library_signals(bool hold) {
  static const std::uint64_t set = library_signals();
  if (set != 0) syscall(SYS_rt_sigprocmask, hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr, sizeof set);
}

void install_cleanup() {
  static const bool at_exit = std::atexit(remove_pending) == 0;
  (void)at_exit;
  if (installed) return;  // once: our own handler is never taken for the one before
  installed = true;
  hold_library_signals(true);
  struct sigaction action {};
  action.sa_sigaction = remove_pending_and_pass_on;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    // The C library keeps some numbers for itself: asking about them fails.
    handled[signal_number] = ends_by_default(signal_number) &&
                             sigaction(signal_number, nullptr, &previous[signal_number]) == 0 &&
                             previous[signal_number].sa_handler != SIG_IGN &&
                             sigaction(signal_number, &action, nullptr) == 0;
  }
}

void uninstall_cleanup() {
  for (const Pending& p : pending)
    if (p.folder >= 0) return;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (handled[signal_number]) sigaction(signal_number, &previous[signal_number], nullptr);
  installed = false;
  hold_library_signals(false);
}

// Every signal held off while it lives, so that none comes between a new file getting
// its name and the name being recorded for the cleanup.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    // The library's call lets its own numbers go: held again while a name is pending.
    if (installed) hold_library_signals(true);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Records a named new file for the cleanup; call with signals held. The slot, or -1
// where every slot is taken (more restores at once than a process runs).
int add_pending(int folder, const std::string& name) {
  install_cleanup();
  for (int slot = 0; slot < kMostPending; ++slot) {
    if (pending[slot].folder >= 0) continue;
    std::snprintf(pending[slot].name, sizeof pending[slot].name, "%s", name.c_str());
    pending[slot].folder = folder;
    return slot;
  }
  return -1;
}

void drop_pending(int slot) {
  if (slot < 0) return;
  pending[slot].folder = -1;
  uninstall_cleanup();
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

// Closes a new file that has no name and is not to stay. The file system frees its
// blocks as it goes, which takes a while for gigabytes (0.4 s for 1.4 GB on ext4):
// that is done beside, so that a stop or a failure is told at once. A small file is
// closed here, so that its room is free again before anything else is written.
void discard(File file) {
  constexpr off_t kLarge = off_t{64} << 20;
  struct stat st;
  if (!file.is_open() || fstat(static_cast<int>(file.native()), &st) != 0 || st.st_size < kLarge) return;
  try {
    std::thread([gone = std::move(file)]() mutable { gone.close(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: closed here after all.
  }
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
  if (fstat(fd, &st) != 0 || !clear_nonblocking(fd)) return PieceOpen::kRefused;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : 0;  // as cat says of a folder
    return PieceOpen::kRefused;
  }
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

struct Target::State {
  std::string path;  // as given
  std::string leaf;  // the name within its folder
  bool replaceable = false;
  bool exists = false;  // a file (not a link) is there whose attributes to keep
  FileIdentity identity;
  FileIdentity name_identity;  // of what the name itself is (a link, a file); or unknown: none
  mode_t mode = 0;  // the permission bits to give the new file
  uid_t owner = 0;
  gid_t group = 0;
  Marks marks;  // the old file's inode flags
  bool by_proc = false;
  std::string folder_path;  // the folder's path, ending in '/' (or empty: the current one)
  File folder;  // held open for the whole restore
  File old;     // held as a path only: opening it could break another program's lease
  File file;    // the new file
  std::string temporary;  // the new file's name while it has one
  bool placed = false;
  int pending_slot = -1;  // where the cleanup on every way out holds its name

  std::string old_ref() const { return by_proc ? proc_path(fd_of(old)) : path; }
  // Without /proc the new file always has a name (it is made with one), reached by path.
  std::string new_ref() const {
    if (temporary.empty()) return proc_path(fd_of(file));
    return by_proc ? proc_path(fd_of(folder)) + "/" + temporary : folder_path + temporary;
  }

  // The old file's owner and group, given to the new file while it is empty: root keeps
  // both; anyone else keeps a group they belong to, and a file of their own. A file
  // that would change hands (another user's, or a group the user is not in, setgid
  // or not) is refused here, before any piece is copied.
  bool give_owner(int fd) const {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != owner || now.st_gid != group) && fchown(fd, owner, group) != 0) {
      if (now.st_uid != owner) return fail_for(kOwnerNotKept);
      if (fchown(fd, static_cast<uid_t>(-1), group) != 0) return fail_for(kGroupNotKept);
    }
    return true;
  }

  // Whether the name still leads to what it led to when it was inspected: a file another
  // program put there meanwhile is that program's, not to be replaced.
  bool name_unchanged() const {
    struct stat now;
    if (fstatat(fd_of(folder), leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT && !name_identity.known;
    return same_file(identity_of(now), name_identity);
  }

  // What must be given while the new file is empty; false, the reason told, where the
  // old file's owner, group or flags cannot be kept here.
  bool give_owner_and_marks() const {
    if (!exists) return true;
    const int fd = fd_of(file);
    return give_owner(fd) && (give_marks(fd, marks, false) || fail_for(kFlagsNotKept));
  }

  // The rest of what made the old file the user's, once the copy is done: its ACL and
  // extended attributes, its permission bits, synchronous writes; then the check that
  // the new file has all of it. Never lost in silence: whatever the old file had and
  // the new one lacks fails the restore, and the old file stays.
  bool give_the_rest() const {
    const int fd = fd_of(file);
    if (!faults::fail_now(faults::Step::kGiveMetadata)) {
      keep::give(old_ref(), new_ref());
      (void)give_marks(fd, marks, true);
    }
    // After the owner: a change of owner clears setuid and setgid. With an ACL, the
    // group bits are its mask, as they were on the old file.
    const bool set = faults::fail_now(faults::Step::kNoPermissions) ? (errno = ENOSYS, false)
                                                                     : fchmod(fd, mode) == 0;
    if (!set) {
      // A file system without permissions (FAT through FUSE) shows one mode for every
      // file, which the old file had too where the new one shows it.
      struct stat now;
      if ((errno != ENOSYS && errno != EPERM && errno != EOPNOTSUPP) || fstat(fd, &now) != 0 ||
          (now.st_mode & 07777) != mode)
        return false;
    }
    if (!same_marks(marks, marks_of_or_shown(fd))) return fail_for(kFlagsNotKept);
    if (!keep::all_kept(old_ref(), new_ref())) return fail_for(kAclNotKept);
    return true;
  }

  ~State() {
    const bool named = !temporary.empty() && !placed;
    if (!named && !placed) discard(std::move(file));
    file.close();
    if (named) {
      unlinkat(fd_of(folder), temporary.c_str(), 0);
      drop_pending(pending_slot);
    }
  }
};

Target::Target(std::unique_ptr<State> state) : state_(std::move(state)) {}
Target::Target(Target&&) noexcept = default;
Target& Target::operator=(Target&&) noexcept = default;
Target::~Target() = default;
bool Target::replaceable() const { return state_->replaceable; }
const FileIdentity& Target::identity() const { return state_->identity; }
File& Target::file() { return state_->file; }

Target Target::inspect(const std::string& path) {
  auto state = std::make_unique<State>();
  State& s = *state;
  s.path = path;
  // Not replaceable, and why: the reason given, or (nullptr) the last call's error.
  auto refused = [&state](const char* reason) {
    if (reason) own_reason = reason;
    return Target(std::move(state));
  };
  s.by_proc = proc_usable();
  const std::string folder = folder_of(path, false);
  s.folder_path = folder;
  s.leaf = path.substr(folder.size());
  if (s.leaf.empty() || s.leaf == "." || s.leaf == "..") return refused(kNotAFileName);
  // O_PATH: a folder the user may write and search but not list is still theirs to use.
  int dir = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return refused(nullptr);
  s.folder = File(dir);
  struct statx folder_st;
  if (statx(dir, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &folder_st) != 0 ||
      faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0)
    return refused(nullptr);
  // An append-only or immutable folder takes a new name, but no rename over the old.
  if (has_attribute(folder_st, STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) return refused(kFolderSealed);

  struct statx st;
  if (statx(dir, s.leaf.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) != 0) {
    // Absent: made new. Anything else (a name too long) cannot be written either.
    s.replaceable = errno == ENOENT;
    return refused(nullptr);
  }
  // A file mounted over the name stays where it is: the rename would be refused.
  if (has_attribute(st, STATX_ATTR_MOUNT_ROOT)) return refused(kMountedOver);
  // In a sticky folder (such as /tmp) only the owner of the name or of the folder may
  // replace it.
  if ((folder_st.stx_mode & S_ISVTX) && geteuid() != 0 && st.stx_uid != geteuid() &&
      folder_st.stx_uid != geteuid())
    return refused(kStickyFolder);
  s.name_identity = {true, makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
  if (S_ISLNK(st.stx_mode)) {
    // The link itself is replaced; only its target's identity matters, to refuse a
    // link to one of the pieces.
    struct stat target;
    if (fstatat(dir, s.leaf.c_str(), &target, 0) == 0) s.identity = identity_of(target);
    s.replaceable = true;
    return Target(std::move(state));
  }
  if (S_ISDIR(st.stx_mode)) return errno = EISDIR, refused(nullptr);
  if (!S_ISREG(st.stx_mode)) return refused(kNotARegularFile);
  s.identity = s.name_identity;
  // Immutable or append-only, whatever the user may read; a file its owner made
  // read-only stays as it is, as cp leaves it; and a file whose contents the system
  // vouches for (fs-verity) cannot get that back once replaced.
  if (has_attribute(st, STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE | STATX_ATTR_VERITY))
    return refused(kFileSealed);
  if (faccessat(dir, s.leaf.c_str(), W_OK, AT_EACCESS) != 0) return refused(nullptr);
  s.old = File(openat(dir, s.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!s.old.is_open()) return refused(nullptr);
  // What cannot be read could not be kept: said now, before any piece is copied.
  if (!keep::readable(s.old_ref())) return refused(kAttributesUnreadable);
  // Its flags as lsattr reads them, from the file opened for a moment (a read breaks
  // no lease but another program's right to write alone); where the user may not read
  // it, what statx shows anyone.
  s.marks = marks_shown(st);
  const int look = openat(dir, s.leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (look >= 0) {
    struct stat seen;
    if (fstat(look, &seen) == 0 && same_file(identity_of(seen), s.identity)) {
      const Marks read = marks_of(look);
      if (read.flags_known != 0) s.marks.flags_known = read.flags_known, s.marks.flags = read.flags;
      if (read.xflags_known != 0) s.marks.xflags_known = read.xflags_known, s.marks.x = read.x;
      s.marks.rest_known = read.rest_known;
    }
    ::close(look);
  }
  s.replaceable = true;
  s.exists = true;
  s.mode = st.stx_mode & 07777;
  s.owner = st.stx_uid;
  s.group = st.stx_gid;
  return Target(std::move(state));
}

bool Target::create() {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kCreateTemporary)) return false;
  const int dir = fd_of(s.folder);
  // A replacement is readable by the user alone until it is finished: the old file's
  // permission bits may be stricter than the umask's. A new NAME gets what any program's
  // new file gets there (the umask, or the folder's default ACL, and its group).
  const mode_t mode = s.exists ? 0600 : 0666;
  if (s.by_proc && !faults::fail_now(faults::Step::kAnonymousFile)) {
    int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) {
      s.file = File(fd);
      return s.give_owner_and_marks();
    }
  }
  // A file system without files that have no name (vfat, exfat, some network file
  // systems): a named one, removed on every way out but the hardest kill.
  std::string name;
  const SignalsHeld held;
  const bool made = with_new_name(name, [&](const std::string& candidate) {
    int fd = openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return false;
    s.file = File(fd);
    return true;
  });
  if (!made) return false;
  s.temporary = name;
  s.pending_slot = add_pending(dir, name);
  return s.give_owner_and_marks();
}

Target::Finish Target::finish(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  const int fd = fd_of(s.file);
  if (s.exists && !s.give_the_rest()) return Finish::kFailed;
  if (faults::fail_now(faults::Step::kSync)) return Finish::kFailed;
  // Written back a part at a time, each a few tens of milliseconds of the disk's work,
  // so that a stop is heard during a flush of gigabytes; fsync then has little left.
  // Where the system cannot (another file system's rules), fsync does it all.
  constexpr off_t kPart = off_t{8} << 20;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    for (off_t at = 0; at < st.st_size; at += kPart) {
      if (sync_file_range(fd, at, kPart,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        break;
      if (stop_requested()) return Finish::kStopped;
    }
  }
  if (fsync(fd) != 0) return Finish::kFailed;
  return Finish::kDone;
}

bool Target::put_in_place() {
  State& s = *state_;
  const int dir = fd_of(s.folder);
  if (s.temporary.empty()) {
    // The finished file gets its name only now, just before the rename.
    const int fd = fd_of(s.file);
    const std::string from = proc_path(fd);
    std::string name;
    const SignalsHeld held;
    const bool named = with_new_name(name, [&](const std::string& candidate) {
      return linkat(fd, "", dir, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
             (errno != EEXIST &&
              linkat(AT_FDCWD, from.c_str(), dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0);
    });
    if (!named) return false;
    s.temporary = name;
    s.pending_slot = add_pending(dir, name);
  }
  if (!s.file.close() || faults::fail_now(faults::Step::kRename)) return false;
  // The name must still lead where it did: another program's file put there meanwhile
  // stays. Where there was none, the rename itself refuses to replace one; otherwise a
  // look just before it leaves a window of microseconds.
  if (!s.name_unchanged()) return fail_for(kReplacedMeanwhile);
  const bool renamed =
      s.name_identity.known
          ? renameat(dir, s.temporary.c_str(), dir, s.leaf.c_str()) == 0
          : renameat2(dir, s.temporary.c_str(), dir, s.leaf.c_str(), RENAME_NOREPLACE) == 0 ||
                (errno == EINVAL && renameat(dir, s.temporary.c_str(), dir, s.leaf.c_str()) == 0);
  if (!renamed) return errno == EEXIST ? fail_for(kReplacedMeanwhile) : false;
  s.placed = true;
  drop_pending(s.pending_slot);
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
  if (faults::fail_now(faults::Step::kSystemCopy)) return 0;
  // One call is asked for at most 1 GiB, well within what the kernel copies at once
  // (a little under 2 GiB); the caller asks again for the rest.
  constexpr std::uint64_t kMost = 1u << 30;
  const auto want = static_cast<std::size_t>(size < kMost ? size : kMost);
  for (;;) {
    ssize_t copied = copy_file_range(fd_of(from), nullptr, fd_of(to), nullptr, want, 0);
    if (copied >= 0) return static_cast<std::uint64_t>(copied);
    if (errno == EINTR) continue;
    // Between two file systems (tmpfs to ext4, say) copy_file_range refuses, or on an
    // older kernel: sendfile still copies inside the kernel.
    if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) break;
    // Anything else (a full disk, a failing disk): the caller's own copy goes on, and
    // its reads and writes tell which side failed.
    return 0;
  }
  for (;;) {
    ssize_t copied = sendfile(fd_of(to), fd_of(from), nullptr, want);
    if (copied >= 0) return static_cast<std::uint64_t>(copied);
    if (errno != EINTR) return 0;
  }
}

std::string last_error_text() {
  if (own_reason) return own_reason;
  return errno == 0 ? std::string() : std::strerror(errno);
}
void clear_last_error() {
  errno = 0;
  own_reason = nullptr;
}

std::string file_name_of(const std::string& path) {
  return path.substr(folder_of(path, false).size());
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
