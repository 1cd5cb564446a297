// The restore's files on Unix: open(2) with O_NONBLOCK, so that a named pipe is
// refused instead of waited for, and fstat(2) on the open descriptor, so that the
// file checked is the file read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/files.h"

namespace platform {
namespace {

FileIdentity identity_of(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Waiting was only kept off for the open; reads and writes may wait again.
bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

PieceOpen open_piece(const std::string& path, OpenFile& piece) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR: a folder on the way is a file, so no file of that name can exist.
    return errno == ENOENT || errno == ENOTDIR ? PieceOpen::kMissing : PieceOpen::kRefused;
  }
  struct stat st;
  std::FILE* stream = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && clear_nonblocking(fd))
    stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    return PieceOpen::kRefused;
  }
  piece = {stream, identity_of(st), static_cast<std::uint64_t>(st.st_size)};
  return PieceOpen::kOpened;
}

bool open_output(const std::string& path, OpenFile& output) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  std::FILE* stream = nullptr;
  if (fstat(fd, &st) == 0 && clear_nonblocking(fd)) stream = fdopen(fd, "wb");
  if (!stream) {
    close(fd);
    return false;
  }
  output = {stream, identity_of(st), static_cast<std::uint64_t>(st.st_size)};
  return true;
}

bool empty_output(OpenFile& output) {
  int fd = fileno(output.stream);
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  return !S_ISREG(st.st_mode) || ftruncate(fd, 0) == 0;
}

void guard_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd itself, since those below it are open.
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) std::_Exit(127);  // no /dev/null: better to stop than to harm
  }
}

}  // namespace platform
