// The restore's files on Windows: CreateFileA with the ANSI names of a Japanese
// Windows, checked through the open handle, then handed to the C runtime's streams.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "files/files.h"

namespace platform {
namespace {

// Others may go on reading, writing or deleting the file while it is open here, as
// they may with a file the C runtime opened.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::uint64_t join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The identity and size of an open handle; a device has neither.
bool describe(HANDLE handle, OpenFile& file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
    return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  file.identity = {true, info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow)};
  file.size = join(info.nFileSizeHigh, info.nFileSizeLow);
  return true;
}

// A C runtime stream over the handle, which it then owns; nullptr (handle closed) when
// the runtime has no room for it.
std::FILE* stream_of(HANDLE handle, int flags, const char* mode) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd == -1) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, mode);
  if (!stream) _close(fd);
  return stream;
}

}  // namespace

PieceOpen open_piece(const std::string& path, OpenFile& piece) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PieceOpen::kMissing
                                                                          : PieceOpen::kRefused;
  }
  OpenFile opened;
  if (!describe(handle, opened)) {
    CloseHandle(handle);
    return PieceOpen::kRefused;
  }
  opened.stream = stream_of(handle, _O_RDONLY, "rb");
  if (!opened.stream) return PieceOpen::kRefused;
  piece = opened;
  return PieceOpen::kOpened;
}

bool open_output(const std::string& path, OpenFile& output) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  OpenFile opened;
  describe(handle, opened);  // a device keeps an unknown identity
  opened.stream = stream_of(handle, _O_WRONLY, "wb");
  if (!opened.stream) return false;
  output = opened;
  return true;
}

bool empty_output(OpenFile& output) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(output.stream)));
  if (GetFileType(handle) != FILE_TYPE_DISK) return true;
  return SetFilePointer(handle, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         SetEndOfFile(handle);
}

void guard_standard_streams() {
  // A program started from Explorer has no standard handles, and the C runtime keeps
  // its descriptors 0 to 2 for them anyway; give the streams the null device, so that
  // what they are sent goes nowhere, visibly on purpose.
  const struct {
    std::FILE* stream;
    const char* mode;
  } kStandard[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
  for (const auto& s : kStandard) {
    intptr_t handle = _get_osfhandle(_fileno(s.stream));
    if (handle == -1 || handle == -2 || handle == 0) std::freopen("NUL", s.mode, s.stream);
  }
}

}  // namespace platform
