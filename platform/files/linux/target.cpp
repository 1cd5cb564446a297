// NAME on Linux, from its inspection to the rename over it. The output's folder is held
// open from the inspection on, and the new file is made, named and renamed relative to
// it, so that a folder renamed meanwhile still gets the file and strands nothing. NAME
// itself is held too (O_PATH, which opens nothing), file or link, so that the number
// the identity check compares can be no other file's meanwhile. The new file has no
// name (O_TMPFILE) until it is finished, where the file system allows it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "files/faults.h"
#include "files/files.h"
#include "files/paths.h"
#include "files/linux/kept.h"
#include "files/linux/pending.h"
#include "files/linux/system.h"
#include "process/signals.h"

namespace platform {

using detail::fd_of;
using detail::from_errno;

namespace {

bool has_attribute(const struct statx& st, std::uint64_t attribute) {
  return (st.stx_attributes & st.stx_attributes_mask & attribute) != 0;
}

// What a link says, to tell it from another link put in its place.
std::string link_text(int folder, const std::string& leaf) {
  std::string text(4096, '\0');
  const ssize_t n = readlinkat(folder, leaf.c_str(), &text[0], text.size());
  return n < 0 ? std::string() : text.substr(0, static_cast<std::size_t>(n));
}

// Closes a new file that has no name and is not to stay. The file system frees its
// blocks as it goes, which takes a while for gigabytes (0.4 s for 1.4 GB on ext4):
// that is done beside, so that a stop or a failure is told at once. A small file is
// closed here, so that its room is free again before anything else is written.
void discard(File file) {
  constexpr off_t kLarge = off_t{64} << 20;
  struct stat st;
  if (!file.is_open() || fstat(fd_of(file), &st) != 0 || st.st_size < kLarge) return;
  try {
    std::thread([gone = std::move(file)]() mutable { (void)gone.close(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: closed here after all.
  }
}

}  // namespace

struct Target::State {
  std::string path;  // as given
  std::string leaf;  // the name within its folder
  std::string folder_path;  // the folder's path, ending in '/' (or empty: the current one)
  Result refusal = Result::failed(Reason::kNotAFileName);
  bool exists = false;  // a file (not a link) is there whose attributes to keep
  FileIdentity identity;       // of the file the name leads to, if any
  FileIdentity name_identity;  // of what the name itself is (a link, a file); or unknown: none
  bool was_link = false;
  std::string link;            // what the name said, where it is a link
  detail::Kept kept;           // what NAME had
  bool by_proc = false;
  File folder;  // held open for the whole restore
  File old;     // NAME itself, held as a path only: opening it could break a lease
  File file;    // the new file
  std::string temporary;  // the new file's name while it has one
  detail::PendingName pending;
  bool placed = false;

  std::string old_ref() const { return by_proc ? detail::proc_path(fd_of(old)) : path; }
  // Without /proc the new file always has a name (it is made with one), reached by path.
  std::string new_ref() const {
    if (temporary.empty()) return detail::proc_path(fd_of(file));
    return by_proc ? detail::proc_path(fd_of(folder)) + "/" + temporary : folder_path + temporary;
  }
  detail::NameRef name() const { return {fd_of(folder), leaf, fd_of(old), old_ref(), identity}; }

  Result look(const std::string& given);
  Result keep_what_name_has();
  Result is_inspected(const std::string& at) const;
  Result kept_as_given(const std::string& at) const;
  Result swap_in();

  ~State() {
    if (placed) return;
    if (temporary.empty()) {
      discard(std::move(file));
      return;
    }
    (void)file.close();
    unlinkat(fd_of(folder), temporary.c_str(), 0);
    pending.forget();
  }
};

// Everything that would refuse the final rename, or that could not be kept.
Result Target::State::look(const std::string& given) {
  path = given;
  by_proc = detail::proc_usable();
  folder_path = folder_of(path, false);
  leaf = path.substr(folder_path.size());
  if (leaf.empty() || leaf == "." || leaf == "..") return Result::failed(Reason::kNotAFileName);
  // O_PATH: a folder the user may write and search but not list is still theirs to use.
  folder = File(open(folder_path.empty() ? "." : folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return from_errno();
  const int dir = fd_of(folder);
  struct statx folder_st;
  if (statx(dir, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &folder_st) != 0 ||
      faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0)
    return from_errno();
  // An append-only or immutable folder takes a new name, but no rename over the old.
  if (has_attribute(folder_st, STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) return Result::failed(Reason::kFolderSealed);

  old = File(openat(dir, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!old.is_open()) return errno == ENOENT ? Result::done() : from_errno();  // absent: made new
  struct statx st;
  if (statx(fd_of(old), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) != 0) return from_errno();
  // A file mounted over the name stays where it is: the rename would be refused.
  if (has_attribute(st, STATX_ATTR_MOUNT_ROOT)) return Result::failed(Reason::kMountedOver);
  // In a sticky folder (such as /tmp) only the owner of the name or of the folder may
  // replace it.
  if ((folder_st.stx_mode & S_ISVTX) && geteuid() != 0 && st.stx_uid != geteuid() &&
      folder_st.stx_uid != geteuid())
    return Result::failed(Reason::kStickyFolder);
  name_identity = {true, makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
  if (S_ISLNK(st.stx_mode)) {
    // The link itself is replaced; its target's identity only refuses a link to a piece.
    was_link = true;
    link = link_text(dir, leaf);
    struct stat target;
    if (fstatat(dir, leaf.c_str(), &target, 0) == 0) identity = detail::identity_of(target);
    return Result::done();
  }
  if (S_ISDIR(st.stx_mode)) return Result::system(EISDIR);
  if (!S_ISREG(st.stx_mode)) return Result::failed(Reason::kNotARegularFile);
  identity = name_identity;
  // Immutable or append-only, whatever the user may read; and a file whose contents the
  // system vouches for (fs-verity) cannot get that back once replaced. A file its owner
  // made read-only stays as it is, as cp leaves it.
  if (has_attribute(st, STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE | STATX_ATTR_VERITY))
    return Result::failed(Reason::kFileSealed);
  if (faccessat(dir, leaf.c_str(), W_OK, AT_EACCESS) != 0) return from_errno();
  exists = true;
  if (const Result r = detail::read_kept(name(), kept); !r.ok()) return r;
  return detail::may_keep(kept);
}

// What NAME has now is what the new file gets: a change another program made since the
// inspection is carried where it can be, and refused where it cannot, never undone.
Result Target::State::keep_what_name_has() {
  if (const Result r = is_inspected(leaf); !r.ok()) return r;
  detail::Kept now;
  if (const Result r = detail::read_kept(name(), now); !r.ok()) return r;
  if (!detail::same_time(now.written, kept.written) || now.size != kept.size)
    return Result::failed(Reason::kChangedMeanwhile);
  const bool changed = !detail::same_time(now.changed, kept.changed);
  const int fd = fd_of(file);
  Result r = detail::may_keep(now);
  if (r.ok() && changed) r = detail::give_while_empty(fd, now);
  if (r.ok()) r = detail::give_rest(fd, old_ref(), new_ref(), now);
  if (r.ok()) r = detail::compare(fd, old_ref(), new_ref(), now);
  if (!r.ok()) return changed ? Result::failed(Reason::kChangedMeanwhile, r.system_error) : r;
  kept = now;
  return Result::done();
}

// Whether the name at (NAME itself, or the name what NAME held was exchanged to) leads
// to what NAME led to when it was inspected: a file another program put there meanwhile
// is that program's, not to be replaced.
Result Target::State::is_inspected(const std::string& at) const {
  const int dir = fd_of(folder);
  struct stat now;
  if (fstatat(dir, at.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return from_errno();
    return name_identity.known ? Result::failed(Reason::kGoneMeanwhile) : Result::done();
  }
  // A file system that cannot hold NAME for its number (FUSE) may give it to the next
  // file: a link that became a file, or another link, tells too.
  const bool is_link = S_ISLNK(now.st_mode);
  if (!same_file(detail::identity_of(now), name_identity) || is_link != was_link ||
      (is_link && link_text(dir, at) != link))
    return Result::failed(Reason::kReplacedMeanwhile);
  return Result::done();
}

// Whether what NAME has, now under the name at, is still what the new file was given:
// read again and compared as one set, since a rename, the exchange too, moves its
// change time.
Result Target::State::kept_as_given(const std::string& at) const {
  if (!exists) return Result::done();
  const std::string old_path = by_proc ? detail::proc_path(fd_of(old)) : folder_path + at;
  detail::Kept now;
  if (const Result r = detail::read_kept({fd_of(folder), at, fd_of(old), old_path, identity}, now); !r.ok())
    return Result::failed(Reason::kChangedMeanwhile, r.system_error);
  return detail::same_kept(now, kept) ? Result::done() : Result::failed(Reason::kChangedMeanwhile);
}

// Puts the new file in NAME's place so that the step itself checks what it replaces:
// the two names are exchanged at once and what came out is looked at; where it is not
// what was inspected, they are exchanged back, and the other program's doing stands.
// Where NAME was absent, the rename itself refuses a name that was taken meanwhile. A
// file system that can do neither in one step gets the look just before the rename.
// With every signal held off, so that none comes between the exchange and the look, or
// the exchange back.
Result Target::State::swap_in() {
  const int dir = fd_of(folder);
  const char* from = temporary.c_str();
  const char* to = leaf.c_str();
  const detail::SignalsHeld held;
  if (!name_identity.known) {
    if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return Result::done();
    if (errno == EEXIST) return Result::failed(Reason::kReplacedMeanwhile);
    if (errno != EINVAL) return from_errno();
    // No such rename here (FUSE): a second link refuses a taken name as well.
    if (linkat(dir, from, dir, to, 0) == 0) {
      unlinkat(dir, from, 0);
      return Result::done();
    }
    if (errno == EEXIST) return Result::failed(Reason::kReplacedMeanwhile);
  } else if (renameat2(dir, from, dir, to, RENAME_EXCHANGE) == 0) {
    Result came_out = is_inspected(temporary);
    if (came_out.ok()) came_out = kept_as_given(temporary);
    if (came_out.ok()) {
      unlinkat(dir, from, 0);  // the old NAME
      return Result::done();
    }
    // Back as they were. Where even that fails (it cannot: the same exchange succeeded
    // a moment ago), NAME is the new file and the other one keeps the temporary name.
    if (renameat2(dir, from, dir, to, RENAME_EXCHANGE) != 0) {
      temporary.clear();
      pending.forget();
      return Result::done();
    }
    return came_out;
  } else if (errno == ENOENT) {
    return Result::failed(Reason::kGoneMeanwhile);
  } else if (errno != EINVAL) {
    return from_errno();
  }
  if (const Result r = is_inspected(leaf); !r.ok()) return r;
  if (const Result r = kept_as_given(leaf); !r.ok()) return r;
  return renameat(dir, from, dir, to) == 0 ? Result::done() : from_errno();
}

Target::Target(std::unique_ptr<State> state) : state_(std::move(state)) {}
Target::Target(Target&&) noexcept = default;
Target& Target::operator=(Target&&) noexcept = default;
Target::~Target() = default;
const Result& Target::refusal() const { return state_->refusal; }
const FileIdentity& Target::identity() const { return state_->identity; }
File& Target::file() { return state_->file; }

Target Target::inspect(const std::string& path) {
  auto state = std::make_unique<State>();
  state->refusal = state->look(path);
  return Target(std::move(state));
}

Result Target::create() {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kCreateTemporary)) return Result::system(EIO);
  const int dir = fd_of(s.folder);
  // A replacement is readable by the user alone until it is finished: the old file's
  // permission bits may be stricter than the umask's. A new NAME gets what any program's
  // new file gets there (the umask, or the folder's default ACL, and its group).
  const mode_t mode = s.exists ? 0600 : 0666;
  if (s.by_proc && !faults::fail_now(faults::Step::kAnonymousFile))
    s.file = File(openat(dir, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode));
  if (!s.file.is_open()) {
    // A file system without files that have no name (vfat, exfat, some network file
    // systems): a named one, removed on every way out but the hardest kill.
    std::string name;
    const detail::SignalsHeld held;
    const bool made = detail::with_new_name(name, [&](const std::string& candidate) {
      s.file = File(openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
      return s.file.is_open();
    });
    if (!made) return from_errno();
    s.temporary = name;
    s.pending.record(dir, name);
  }
  return s.exists ? detail::give_while_empty(fd_of(s.file), s.kept) : Result::done();
}

Result Target::finish(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  const int fd = fd_of(s.file);
  if (s.exists) {
    if (const Result r = s.keep_what_name_has(); !r.ok()) return r;
  }
  if (faults::fail_now(faults::Step::kSync)) return Result::system(EIO);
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
      if (stop_requested()) return Result::failed(Reason::kStopped);
    }
  }
  return fsync(fd) == 0 ? Result::done() : from_errno();
}

Result Target::put_in_place(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  const int dir = fd_of(s.folder);
  if (s.temporary.empty()) {
    // The finished file gets its name only now, just before the rename.
    const int fd = fd_of(s.file);
    const std::string from = detail::proc_path(fd);
    std::string name;
    const detail::SignalsHeld held;
    const bool named = detail::with_new_name(name, [&](const std::string& candidate) {
      return linkat(fd, "", dir, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
             (errno != EEXIST && linkat(AT_FDCWD, from.c_str(), dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0);
    });
    if (!named) return from_errno();
    s.temporary = name;
    s.pending.record(dir, name);
  }
  if (const Result r = s.file.close(); !r.ok()) return r;
  // A stop asked while the file got its name (signals held) is heard before the rename.
  if (stop_requested()) return Result::failed(Reason::kStopped);
  // A signal of the C library's own, held off since the file was named, would have
  // ended the process: it does so now, while NAME is still as it was.
  signals::end_for_held_signal();
  if (faults::fail_now(faults::Step::kRename)) return Result::system(EIO);
  if (const Result r = s.swap_in(); !r.ok()) return r;
  s.placed = true;
  s.pending.forget();
  // The rename is done and NAME whole; syncing the folder only makes it survive a power
  // cut. A folder that cannot be synced is no reason to call the restore failed.
  const int sync_dir = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (sync_dir >= 0) {
    (void)fsync(sync_dir);
    ::close(sync_dir);
  }
  return Result::done();
}

}  // namespace platform
