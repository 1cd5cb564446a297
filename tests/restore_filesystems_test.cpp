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
#include "support/mounted.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

using testing_support::Mounted;
using testing_support::shell;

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
