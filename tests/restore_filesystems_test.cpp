// The restore on file systems made for the test: a full one, and one that shares
// blocks between files. Only root can mount them; elsewhere the tests say they
// skipped, and why.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

bool shell(const std::string& command) {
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
      fs::create_directory(mount_point());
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

Strings restore(const std::string& base) {
  return testing_support::run_restore(base).messages_and_result();
}

TEST(RestoreFileSystems, AFullDiskLeavesTheOldName) {
  Mounted disk("tmpfs", "size=1m");
  if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
  std::string base = disk.mount_point() + "/data";
  write_file(base + ".01", std::string(300000, 'a'));
  write_file(base + ".02", std::string(300000, 'b'));
  write_file(base, std::string(50000, 'o'));
  auto before = file_state(base);
  EXPECT_EQ(restore(base), (Strings{"WRITE ERROR\n" + base + "\nFILE NOT RESTORED", "result 1"}));
  EXPECT_TRUE(file_state(base) == before);
  EXPECT_EQ(folder_names(disk.mount_point()), (Strings{"data", "data.01", "data.02"}));
}

TEST(RestoreFileSystems, OnXfsNameSharesThePiecesBlocks) {
  Mounted disk("xfs", "-q -m reflink=1");
  if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
  std::string base = disk.mount_point() + "/data";
  std::mt19937 random(16);
  std::string whole;
  for (const char* suffix : {".01", ".02", ".03", ".04"}) {
    std::string bytes(16 << 20, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    write_file(base + suffix, bytes);
    whole += bytes;
  }
  ASSERT_TRUE(shell("sync"));
  std::uint64_t free_before = disk.free_bytes();
  EXPECT_EQ(restore(base), (Strings{"FILE RESTORED\nSIZE =67108864 BYTES", "result 0"}));
  ASSERT_TRUE(shell("sync"));
  EXPECT_TRUE(read_file(base) == whole);
  // Copied, the 64 MiB would take 64 MiB more; shared, only the file's own records.
  EXPECT_LT(free_before - disk.free_bytes(), std::uint64_t{4} << 20);

  // Shared blocks also make a restore past 2^31 bytes quick: sparse pieces of 1.5 GiB
  // (blocks are shared only where a piece starts on a block's boundary).
  for (const char* suffix : {".01", ".02", ".03", ".04"}) fs::remove(base + suffix);
  for (const char* suffix : {".01", ".02"}) {
    write_file(base + suffix, "x");
    fs::resize_file(base + suffix, std::uint64_t{3} << 29);
  }
  EXPECT_EQ(restore(base), (Strings{"FILE RESTORED\nSIZE =3221225472 BYTES", "result 0"}));
  EXPECT_EQ(fs::file_size(base), std::uint64_t{3} << 30);
}

}  // namespace
