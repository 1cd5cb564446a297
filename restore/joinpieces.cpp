#include "joinpieces.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Unit1.h"
#include "editz.h"
#include "vcl/vcl.h"

namespace {

// The copy goes through the standard streams in blocks of this size: large enough
// that the C library hands each block straight to the system, small enough that
// memory stays flat whatever the size of the pieces.
constexpr std::size_t kCopyBlock = 1 << 20;

// The set ends at 99: piece 100 would be numbered 00 again.
constexpr int kLastPiece = 99;

void show_failure(const char* what, const std::string& name) {
  vcl::ShowMessage(std::string(what) + "\n" + name + "\nFILE NOT RESTORED");
}

// The two-digit number text of piece n, or nothing when EDITZ had no memory.
bool number_text(int n, std::string& text) {
  const char* digits = EDITZ(2, n);
  if (std::strcmp(digits, kEditzMemoryShortage) == 0) return false;
  text = digits;
  return true;
}

// Appends the whole piece to output. False, with the failure shown, when the piece
// could not be read or the output not written.
bool copy_piece(std::FILE* piece, const std::string& piece_name, std::FILE* output,
                const std::string& output_name, char* buffer, std::uint64_t& total) {
  for (;;) {
    std::size_t got = std::fread(buffer, 1, kCopyBlock, piece);
    total += got;
    if (got && std::fwrite(buffer, 1, got, output) != got) {
      show_failure("WRITE ERROR", output_name);
      return false;
    }
    if (got < kCopyBlock) break;
  }
  if (std::ferror(piece)) {
    show_failure("READ ERROR", piece_name);
    return false;
  }
  return true;
}

}  // namespace

int joinpieces() { return restore_pieces(inputfile); }

int restore_pieces(const std::string& base_name) {
  std::uint64_t total = 0;
  std::string number;
  if (!number_text(1, number)) {
    show_failure("MEMORY SHORTAGE", base_name);
    return 1;
  }

  // No piece 01: the output is neither created nor touched.
  std::string piece_name = base_name + "." + number;
  if (std::FILE* probe = std::fopen(piece_name.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    vcl::ShowMessage("FILE RESTORED\nSIZE =0 BYTES");
    return 0;
  }

  std::FILE* output = std::fopen(base_name.c_str(), "wb");
  if (!output) {
    vcl::ShowMessage("outfile open error");
    vcl::ShowMessage(base_name + number);
    return 1;
  }

  std::unique_ptr<char[]> buffer(new char[kCopyBlock]);
  bool ok = true;
  for (int n = 1; n <= kLastPiece && ok; ++n) {
    if (!number_text(n, number)) {
      show_failure("MEMORY SHORTAGE", base_name);
      ok = false;
      break;
    }
    piece_name = base_name + "." + number;
    std::FILE* piece = std::fopen(piece_name.c_str(), "rb");
    if (!piece) break;  // the first missing number ends the set
    std::printf("%s ", piece_name.c_str());
    ok = copy_piece(piece, piece_name, output, base_name, buffer.get(), total);
    std::fclose(piece);
  }

  if (std::fclose(output) != 0 && ok) {
    show_failure("WRITE ERROR", base_name);
    ok = false;
  }
  if (!ok) return 1;
  vcl::ShowMessage("FILE RESTORED\nSIZE =" + std::to_string(total) + " BYTES");
  return 0;
}
