// A restore past 4 GiB through the Windows file handles, in the 32-bit build too: every
// byte is copied and counted, with 64-bit offsets and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;

TEST(RestoreLarge, MoreThanFourGibibytesFromSparsePieces) {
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
