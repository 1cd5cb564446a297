// The restore's files on Unix: open(2) with O_NONBLOCK, so that a named pipe is
// refused instead of waited for; fstat(2) on the open descriptor, so that the file
// checked is the file read; and the new output made with O_EXCL beside the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  piece.file = std::move(file);
  piece.identity = identity_of(st);
  piece.size = static_cast<std::uint64_t>(st.st_size);
  return PieceOpen::kOpened;
}

OutputName inspect_output(const std::string& path) {
  OutputName name;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    // Absent: made new. Anything else (a folder on the way that may not be searched,
    // a name too long) cannot be written either.
    name.replaceable = errno == ENOENT;
    name.mode = default_mode();
    return name;
  }
  if (S_ISLNK(st.st_mode)) {
    // The link itself is replaced; only its target's identity matters, to refuse a
    // link to one of the pieces.
    struct stat target;
    if (stat(path.c_str(), &target) == 0) name.identity = identity_of(target);
    name.replaceable = true;
    name.mode = default_mode();
    return name;
  }
  if (!S_ISREG(st.st_mode)) return name;
  name.identity = identity_of(st);
  // A file its owner made read-only stays as it is, as cp leaves it.
  name.replaceable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  name.exists = true;
  name.mode = st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
  name.owner = st.st_uid;
  name.group = st.st_gid;
  return name;
}

Replacement::~Replacement() {
  file_.close();
  if (!temporary_.empty() && !placed_) unlink(temporary_.c_str());
}

bool Replacement::create(const std::string& output_path) {
  if (faults::fail_now(faults::Step::kCreateTemporary)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = temporary_beside(output_path, false);
    // Readable by the user alone until it is finished: the old file's permission bits
    // may be stricter than the umask's.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file_ = File(fd);
      output_ = output_path;
      temporary_ = path;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool Replacement::finish(const OutputName& old) {
  int fd = fd_of(file_);
  // Another owner's file stays theirs where the system allows it (for root); for
  // anyone else the new file is their own, as a copy they make would be.
  if (old.exists && (old.owner != geteuid() || old.group != getegid())) {
    int kept = fchown(fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group));
    (void)kept;
  }
  if (fchmod(fd, static_cast<mode_t>(old.mode)) != 0) return false;
  if (faults::fail_now(faults::Step::kSync) || fsync(fd) != 0) return false;
  return file_.close();
}

bool Replacement::put_in_place() {
  if (faults::fail_now(faults::Step::kRename) || rename(temporary_.c_str(), output_.c_str()) != 0)
    return false;
  placed_ = true;
  // The rename is done and NAME whole; syncing the folder only makes it survive a power
  // cut. A folder that cannot be synced is no reason to call the restore failed.
  std::string folder = folder_of(output_, false);
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    ::close(dir);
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
