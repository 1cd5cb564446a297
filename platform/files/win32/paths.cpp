// Paths on Windows: both separators and a drive's colon, in the ANSI code page.
#include <windows.h>

#include "files/files.h"
#include "files/paths.h"

namespace platform {

// Splits paths at the point folder_of gives and asks Windows for the rest, keeping no state. The
// working folder and absolute path each take two calls, one for the size, one for the text. On
// failure the former comes back empty, the latter as given.
std::string file_name_of(const std::string& path) { return path.substr(folder_of(path, true).size()); }

FileIdentity folder_identity(const std::string& path) {
  const std::string folder = folder_of(path, true);
  // A bare name has an empty folder part, so "." opens the working folder; without
  // FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened.
  HANDLE handle = CreateFileA(folder.empty() ? "." : folder.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return {};
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string working_folder() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return "";
  std::string folder(needed, '\0');
  const DWORD length = GetCurrentDirectoryA(needed, &folder[0]);
  // For C:\work needed is 8, with the terminator, and length 7; length reaches needed only if the
  // folder changed to a longer one between the calls.
  if (length == 0 || length >= needed) return "";
  folder.resize(length);
  return folder;
}

std::string absolute_path(const std::string& path) {
  if (path.empty()) return path;
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

}  // namespace platform
