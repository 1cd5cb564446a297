// What the file layer decides alike on every system.
#include <chrono>
#include <cstdio>
#include <random>

#include "files/files.h"
#include "files/paths.h"
#include "text/cp932.h"

namespace platform {

// Checks pieces, lets them be closed and opened again, and places a temporary name in the output's
// folder. find_piece keeps identity and size but no handle; reopen_piece compares both before
// moving the new handle in. That move closes the handle held before and empties the source, so one
// object owns each handle.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    (void)close();
    native_ = other.native_;
    other.native_ = kNone;
  }
  return *this;
}

PieceLook find_piece(const std::string& path, OpenFile& piece) {
  const PieceLook found = open_piece(path, piece);
  (void)piece.file.close();
  return found;
}

Result reopen_piece(const std::string& path, OpenFile& piece) {
  OpenFile now;
  const PieceLook found = open_piece(path, now);
  if (found.found == PieceOpen::kRefused || found.found == PieceOpen::kTooMany) return found.why;
  if (found.found == PieceOpen::kMissing || !same_file(now.identity, piece.identity) ||
      now.size != piece.size)
    return Result::failed(Reason::kPieceChanged);
  piece.file = std::move(now.file);
  return Result::done();
}

std::string folder_of(const std::string& path, bool windows_names) {
  std::size_t end = 0;  // just past the last separator seen
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (windows_names && is_cp932_lead(byte)) {
      ++i;  // a double-byte character: its second byte may be 0x5C, and is no '\'
      continue;
    }
    // A colon counts only at index 1, after a drive letter: "C:a.txt" gives "C:", "x/a.txt" gives
    // "x/", and a bare name gives an empty string.
    if (byte == '/' || (windows_names && (byte == '\\' || (byte == ':' && i == 1)))) end = i + 1;
  }
  return path.substr(0, end);
}

std::string temporary_beside(const std::string& output_path, bool windows_names) {
  // Seeded once per process; later calls draw on from the same sequence, so a retry gets a new
  // number.
  static std::mt19937 random(static_cast<std::mt19937::result_type>(
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return folder_of(output_path, windows_names) + Target::kTemporaryPrefix + digits +
         Target::kTemporarySuffix;
}

}  // namespace platform
