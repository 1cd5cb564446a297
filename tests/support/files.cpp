/*
 * Reads and writes whole files in binary mode, so line endings stay as they are, and takes
 * snapshots of files for later comparison. file_state gets its bytes through read_file. A TempDir
 * makes its folder on construction and clears it away on destruction.
 */
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Closing first flushes the buffer, so a late write error shows here too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

FileState file_state(const std::string& path) {
  std::error_code error;
  FileState state;
  state.modified = fs::last_write_time(path, error);
  // Any failure to get the time counts as absent; bytes and permissions then keep their defaults.
  state.exists = !error;
  // For a symbolic link these are the link's own rights, while time and bytes come from its
  // target.
  if (state.exists) state.permissions = fs::symlink_status(path).permissions();
  // A device or a named pipe keeps only its time: reading it may never end.
  if (state.exists && fs::is_regular_file(path)) state.bytes = read_file(path);
  return state;
}

TempDir::TempDir() {
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    fs::path candidate = fs::temp_directory_path() / ("knitrost-" + std::to_string(random()));
    std::error_code error;
    // Also false when the name is already taken; the next try draws another number.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; give them back their rights first.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

}  // namespace testing_support
