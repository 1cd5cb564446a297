// Whole files as bytes, and temporary folders, for tests on every platform.
#pragma once

#include <string>

namespace testing_support {

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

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
