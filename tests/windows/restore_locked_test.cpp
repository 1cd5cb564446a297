// What another program holds open on Windows: a piece it does not share cannot be read,
// and a NAME it holds open at all cannot be replaced. Either stops the restore before
// any piece is copied, as an unreadable piece or a read-only NAME does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/restore_run.h"

namespace {

using testing_support::file_state;
using testing_support::TempDir;
using testing_support::write_file;

TEST(RestoreSafety, APieceLockedByAnotherProgramIsAReadError) {
  TempDir dir;
  std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  HANDLE lock = CreateFileA((base + ".02").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  testing_support::FileState before = file_state(base);
  testing_support::RestoreRun run = testing_support::run_restore(base);
  EXPECT_EQ(run.progress, "");
  CloseHandle(lock);
  EXPECT_EQ(
      run.messages_and_result(),
      (std::vector<std::string>{"READ ERROR\n" + base + ".02\nFILE NOT RESTORED", "result 1"}));
  EXPECT_TRUE(file_state(base) == before);
  EXPECT_EQ(testing_support::folder_names(dir.path()),
            (std::vector<std::string>{"data", "data.01", "data.02"}));

  // Once the other program lets go, the restore replaces the old NAME.
  EXPECT_EQ(testing_support::run_restore(base).messages_and_result(),
            (std::vector<std::string>{"FILE RESTORED\nSIZE =6 BYTES", "result 0"}));
  EXPECT_EQ(testing_support::read_file(base), "onetwo");
}

TEST(RestoreSafety, ANameHeldOpenByAnotherProgramIsRefusedAtOnce) {
  // Even one that shares reading, writing and deleting keeps the name in place until it
  // closes the file, so the final rename could only fail.
  for (DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    SCOPED_TRACE(sharing);
    TempDir dir;
    std::string base = dir / "data";
    write_file(base, "old");
    write_file(base + ".01", "one");
    HANDLE held = CreateFileA(base.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    testing_support::RestoreRun run = testing_support::run_restore(base);
    CloseHandle(held);
    EXPECT_EQ(run.progress, "");
    EXPECT_EQ(run.messages_and_result(),
              (std::vector<std::string>{"outfile open error", base + "01", "result 1"}));
    EXPECT_EQ(testing_support::read_file(base), "old");
    EXPECT_EQ(testing_support::folder_names(dir.path()),
              (std::vector<std::string>{"data", "data.01"}));
  }
}

}  // namespace
