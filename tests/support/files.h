// Whole files as bytes, and temporary folders, for tests on every platform.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// What a file held at one moment, to prove that something left it alone.
struct FileState {
  bool exists = false;
  std::string bytes;
  std::filesystem::file_time_type modified;
  bool operator==(const FileState& o) const {
    return exists == o.exists && bytes == o.bytes && modified == o.modified;
  }
};
FileState file_state(const std::string& path);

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
