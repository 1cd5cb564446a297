// A file system made and mounted for a test, and shell commands for setting one up.
// Only root can mount; elsewhere reason() says why not.
#pragma once

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace testing_support {

// Runs a shell command quietly; true when it succeeded.
inline bool shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A file system mounted on a folder of its own for the life of the object.
class Mounted {
 public:
  // Empty reason(): mounted.
  Mounted(const std::string& type, const std::string& options) {
    if (geteuid() != 0) {
      reason_ = "only root can mount a file system";
      return;
    }
    if (type == "tmpfs") {
      ok_ = shell("mount -t tmpfs -o " + options + " knitrost '" + folder_.path() + "'");
    } else {
      image_ = folder_ / "image";
      if (!shell("truncate -s 320M '" + image_ + "'") ||
          !shell("mkfs." + type + " " + options + " '" + image_ + "'")) {
        reason_ = "mkfs." + type + " is missing or failed (scripts/deps.sh installs it)";
        return;
      }
      std::filesystem::create_directory(mount_point());
      ok_ = shell("mount -o loop '" + image_ + "' '" + mount_point() + "'");
    }
    if (!ok_) reason_ = "mounting " + type + " failed (no loop devices here?)";
  }
  ~Mounted() {
    if (ok_) shell("umount '" + mount_point() + "'");
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  const std::string& reason() const { return reason_; }
  std::string mount_point() const { return image_.empty() ? folder_.path() : folder_ / "mnt"; }
  std::uint64_t free_bytes() const {
    struct statvfs st;
    statvfs(mount_point().c_str(), &st);
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  }

 private:
  TempDir folder_;
  std::string image_, reason_;
  bool ok_ = false;
};

}  // namespace testing_support
