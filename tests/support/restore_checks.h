// What the tests of a replaced NAME share: the headless driver run as a user, a
// file's stat and what lsattr shows, whether a new file was left behind, and a
// restore that calls back as each piece's copy starts.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "support/files.h"
#include "support/subprocess.h"

namespace testing_support {

// The driver, as another user where setpriv's words say so: from a copy that user may
// run, wherever the build tree lies.
inline Outcome knitjoin_as(const std::string& user, const std::string& base, const std::string& cwd = "") {
  Launch launch({user.empty() ? std::string(KNITJOIN) : runnable_by_anyone(KNITJOIN), base});
  as_user(launch, user);
  launch.with_terminal = false;
  launch.cwd = cwd;
  return run(launch);
}

inline struct stat stat_of(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

inline bool temporary_left(const std::string& folder) {
  for (const std::string& name : folder_names(folder))
    if (name.rfind("knitbox-", 0) == 0) return true;
  return false;
}

// Calls back as each piece's copy starts.
class AtEachPiece : public restore::Progress {
 public:
  explicit AtEachPiece(std::function<void(const std::string&)> call) : call_(std::move(call)) {}
  void begin(std::uint64_t) override {}
  void piece(const std::string& name) override { call_(name); }
  void copied(std::uint64_t) override {}

 private:
  std::function<void(const std::string&)> call_;
};

// The output of a shell command, its errors too.
inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// What lsattr and xfs_io show of a file's flags, project ID and extent size hints.
inline std::string marks_shown(const std::string& path) {
  std::string shown = output_of("lsattr '" + path + "'");
  shown = shown.substr(0, shown.find(' '));
  for (const char* line : {"fsxattr.projid", "fsxattr.extsize", "fsxattr.cowextsize"}) {
    const std::string all = output_of("xfs_io -r -c stat '" + path + "'");
    const std::size_t at = all.find(line);
    if (at != std::string::npos) shown += " " + all.substr(at, all.find('\n', at) - at);
  }
  return shown;
}

}  // namespace testing_support
