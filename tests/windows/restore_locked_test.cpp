// A piece that another program holds open without sharing cannot be read: on Windows
// that stops the restore before the output is touched, as an unreadable piece does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "joinpieces.h"
#include "support/files.h"
#include "vcl/scripted.h"

namespace {

using restore::restore_pieces;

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
  vcl::scripted::reset();
  testing::internal::CaptureStdout();
  int result = restore_pieces(base);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  CloseHandle(lock);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(vcl::scripted::script().messages,
            std::vector<std::string>{"READ ERROR\n" + base + ".02\nFILE NOT RESTORED"});
  EXPECT_TRUE(file_state(base) == before);
}

}  // namespace
