// The pieces and the copy on Linux: open(2) with O_NONBLOCK, so that a named pipe is
// refused instead of waited for; fstat(2) on the open descriptor, so that the file
// checked is the file read; the copy handed to the kernel where it can do it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "files/faults.h"
#include "files/files.h"
#include "files/linux/system.h"
#include "files/paths.h"

namespace platform {

using detail::fd_of;
using detail::from_errno;

Result File::close() {
  if (native_ == kNone) return Result::done();
  const int fd = static_cast<int>(native_);
  native_ = kNone;
  return ::close(fd) == 0 ? Result::done() : from_errno();
}

namespace {

// Waiting was only kept off for the open; reads and writes may wait again.
bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

// Why a file that is there is no piece to read.
Result not_a_file(mode_t mode) {
  if (S_ISDIR(mode)) return Result::system(EISDIR);  // as cat says of a folder
  if (S_ISFIFO(mode)) return Result::failed(Reason::kNamedPipe);
  if (S_ISSOCK(mode)) return Result::failed(Reason::kSocket);
  return Result::failed(Reason::kDevice);
}

}  // namespace

PieceLook open_piece(const std::string& path, OpenFile& piece) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EMFILE || error == ENFILE) return {PieceOpen::kTooMany, Result::failed(Reason::kTooManyOpen, error)};
    // ENOTDIR: a folder on the way is a file, so no file of that name can exist.
    // ENOENT with a name that is there after all: a link that leads nowhere, which
    // the user sees as a piece, so it must not end the set quietly.
    struct stat st;
    const bool missing = error == ENOTDIR || (error == ENOENT && lstat(path.c_str(), &st) != 0);
    if (missing) return {PieceOpen::kMissing, Result::system(error)};
    return {PieceOpen::kRefused, Result::system(error)};
  }
  File file(fd);
  struct stat st;
  if (fstat(fd, &st) != 0 || !clear_nonblocking(fd)) return {PieceOpen::kRefused, from_errno()};
  if (!S_ISREG(st.st_mode)) return {PieceOpen::kRefused, not_a_file(st.st_mode)};
  piece.size = static_cast<std::uint64_t>(st.st_size);
  // An empty file is empty, unless a byte can be read from it all the same: then the
  // system does not know its size (files under /proc and /sys). pread leaves the
  // position where the copy starts.
  char byte;
  piece.size_known = st.st_size != 0 || pread(fd, &byte, 1, 0) == 0;
  piece.file = std::move(file);
  piece.identity = detail::identity_of(st);
  return {PieceOpen::kOpened, {}};
}

Transfer read_some(File& from, char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kRead)) return {0, Result::system(EIO)};
  for (;;) {
    const ssize_t got = read(fd_of(from), buffer, size);
    if (got >= 0) return {static_cast<std::uint64_t>(got), {}};
    if (errno != EINTR) return {0, from_errno()};
  }
}

Result write_all(File& to, const char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kWrite)) return Result::system(EIO);
  while (size > 0) {
    const ssize_t put = write(fd_of(to), buffer, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return from_errno();
    }
    buffer += put;
    size -= static_cast<std::size_t>(put);
  }
  return Result::done();
}

std::uint64_t copy_in_system(File& from, File& to, std::uint64_t size) {
  if (faults::fail_now(faults::Step::kSystemCopy)) return 0;
  // One call is asked for at most 1 GiB, well within what the kernel copies at once
  // (a little under 2 GiB); the caller asks again for the rest.
  constexpr std::uint64_t kMost = 1u << 30;
  const auto want = static_cast<std::size_t>(size < kMost ? size : kMost);
  for (;;) {
    const ssize_t copied = copy_file_range(fd_of(from), nullptr, fd_of(to), nullptr, want, 0);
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
    const ssize_t copied = sendfile(fd_of(to), fd_of(from), nullptr, want);
    if (copied >= 0) return static_cast<std::uint64_t>(copied);
    if (errno != EINTR) return 0;
  }
}

std::string system_words(int system_error, bool in_user_language) {
  if (in_user_language) {
    // The user's locale as an object of its own: the C library's locale stays "C".
    static const locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
    if (user != nullptr) return strerror_l(system_error, user);
  }
  char words[256];
  // The GNU strerror_r: the words may be its own static text rather than the buffer.
  return strerror_r(system_error, words, sizeof words);
}

std::optional<std::vector<std::string>> names_starting(const std::string& path, const std::string& prefix) {
  if (faults::fail_now(faults::Step::kListFolder)) return std::nullopt;
  const std::string folder = folder_of(path, false);
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) names.emplace_back(entry->d_name);
    errno = 0;
  }
  const bool whole = errno == 0;
  closedir(listing);
  if (!whole) return std::nullopt;
  return names;
}

}  // namespace platform
