// Whole files as bytes, and temporary folders, for tests on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::string read_file(const std::string& path);
// Throws std::runtime_error when the file cannot be written whole.
void write_file(const std::string& path, const std::string& bytes);

// What a file held at one moment, to prove that something left it alone.
struct FileState {
  bool exists = false;
  std::string bytes;
  std::filesystem::file_time_type modified;
  std::filesystem::perms permissions = std::filesystem::perms::unknown;
  bool operator==(const FileState& o) const {
    return exists == o.exists && bytes == o.bytes && modified == o.modified &&
           permissions == o.permissions;
  }
};
FileState file_state(const std::string& path);

// The names in a folder, sorted: to show that nothing was left behind.
std::vector<std::string> folder_names(const std::string& folder);

// A new empty folder under the system's temporary folder, removed with its contents
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testing_support
