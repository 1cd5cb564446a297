// A restore past 4 GiB on the Windows C runtime, whose 32-bit build has a separate
// path for large files: every byte is copied and counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;

TEST(RestoreLarge, MoreThanFourGibibytesFromSparsePieces) {
  // Under qemu-i386 the 32-bit wine gets "File too large" past 2 GiB, which neither a
  // plain 32-bit program under qemu nor the 32-bit wine on a kernel that runs it does;
  // there 64-bit counts on a 32-bit target are tested by the Linux i386 build.
  const char* how = std::getenv("KNITROST_WINE32");
  if (sizeof(void*) == 4 && how && std::string(how) == "qemu")
    GTEST_SKIP() << "files past 2 GiB are refused to the 32-bit wine under qemu";
  testing_support::TempDir dir;
  const std::string base = dir / "huge";
  constexpr std::uintmax_t kPiece = 2200000000;  // two make 4,400,000,000 > 2^32
  // Piece 02 starts with a marker, then holes like the rest.
  testing_support::write_file(base + ".01", "");
  testing_support::write_file(base + ".02", "x");
  for (const char* suffix : {".01", ".02"}) fs::resize_file(base + suffix, kPiece);
  EXPECT_EQ(testing_support::run_restore(base).messages_and_result(),
            (std::vector<std::string>{"FILE RESTORED\nSIZE =4400000000 BYTES", "result 0"}));
  EXPECT_EQ(fs::file_size(base), 2 * kPiece);
  // The marker of piece 02 lands just past the first piece, beyond 2^31.
  std::FILE* out = std::fopen(base.c_str(), "rb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(fseeko64(out, static_cast<off64_t>(kPiece), SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(out), 'x');
  std::fclose(out);
  fs::remove(base);
}

}  // namespace
