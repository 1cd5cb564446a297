// Paths on Windows: both separators and a drive's colon, in the ANSI code page.
#include <windows.h>

#include "files/paths.h"

namespace platform {

std::string file_name_of(const std::string& path) { return path.substr(folder_of(path, true).size()); }

std::string working_folder() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return "";
  std::string folder(needed, '\0');
  const DWORD length = GetCurrentDirectoryA(needed, &folder[0]);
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
