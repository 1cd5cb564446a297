// Paths on Linux: '/' alone separates, and a file name is any bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/files.h"
#include "files/paths.h"

namespace platform {

std::string file_name_of(const std::string& path) { return path.substr(folder_of(path, false).size()); }

FileIdentity folder_identity(const std::string& path) {
  const std::string folder = folder_of(path, false);
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return {};
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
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
