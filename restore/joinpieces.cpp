#include "joinpieces.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Unit1.h"
#include "editz.h"
#include "files/files.h"
#include "texts.h"
#include "vcl/vcl.h"

namespace restore {
namespace {

// The copy goes through the standard streams in blocks of this size: large enough
// that the C library hands each block straight to the system, small enough that
// memory stays flat whatever the size of the pieces.
constexpr std::size_t kCopyBlock = 1 << 20;

// The set ends at 99: piece 100 would be numbered 00 again. So at most 99 pieces are
// open at once, well within what every system allows a process.
constexpr int kLastPiece = 99;

struct Piece {
  std::string name;
  platform::OpenFile file;
};

// The pieces of one restore, each open from its check to the end of its copy.
class PieceSet {
 public:
  PieceSet() { pieces.reserve(kLastPiece); }
  ~PieceSet() {
    for (Piece& p : pieces) close(p);
  }
  PieceSet(const PieceSet&) = delete;
  PieceSet& operator=(const PieceSet&) = delete;

  static void close(Piece& p) {
    if (p.file.stream) std::fclose(p.file.stream);
    p.file.stream = nullptr;
  }

  std::vector<Piece> pieces;
};

// The message of a restore that did not happen or did not finish.
struct Failure {
  const char* what = nullptr;  // nullptr: no failure
  std::string name;            // the file it concerns
};

void show(const Failure& f) {
  vcl::ShowMessage(std::string(f.what) + "\n" + f.name + "\n" + text::kNotRestored);
}

void show_restored(std::uint64_t total) {
  char message[64];
  std::snprintf(message, sizeof message, text::kRestored, static_cast<unsigned long long>(total));
  vcl::ShowMessage(message);
}

// The two-digit number text of piece n, or nothing when EDITZ had no memory.
bool number_text(int n, std::string& text) {
  const char* digits = EDITZ(2, n);
  if (std::strcmp(digits, text::kMemoryShortage) == 0) return false;
  text = digits;
  return true;
}

// Opens piece 01 and each following piece up to the first number that does not exist.
// Only a missing file ends the set; a piece that exists but cannot be read stops the
// restore.
Failure open_set(const std::string& base_name, PieceSet& set) {
  for (int n = 1; n <= kLastPiece; ++n) {
    std::string number;
    if (!number_text(n, number)) return {text::kMemoryShortage, base_name};
    Piece piece{base_name + "." + number, {}};
    switch (platform::open_piece(piece.name, piece.file)) {
      case platform::PieceOpen::kMissing:
        return {};
      case platform::PieceOpen::kRefused:
        return {text::kReadError, piece.name};
      case platform::PieceOpen::kOpened:
        set.pieces.push_back(std::move(piece));
        break;
    }
  }
  return {};
}

// Appends the whole piece to output, adding what it read to total.
Failure copy_piece(Piece& piece, std::FILE* output, const std::string& output_name, char* buffer,
                   std::uint64_t& total, vcl::TProgress& progress) {
  for (;;) {
    std::size_t got = std::fread(buffer, 1, kCopyBlock, piece.file.stream);
    total += got;
    if (got && std::fwrite(buffer, 1, got, output) != got) return {text::kWriteError, output_name};
    progress.Step(total);
    if (got < kCopyBlock) break;
  }
  if (std::ferror(piece.file.stream)) return {text::kReadError, piece.name};
  return {};
}

// Copies the set into the emptied output, in number order, printing each piece's
// name; the window shows how far it is meanwhile.
Failure copy_set(PieceSet& set, std::FILE* output, const std::string& output_name, char* buffer,
                 std::uint64_t& total) {
  std::uint64_t size = 0;
  for (const Piece& p : set.pieces) size += p.file.size;
  vcl::TProgress progress(size);
  for (Piece& p : set.pieces) {
    std::printf("%s ", p.name.c_str());
    Failure failure = copy_piece(p, output, output_name, buffer, total, progress);
    PieceSet::close(p);
    if (failure.what) return failure;
  }
  return {};
}

int restore(const std::string& base_name) {
  PieceSet set;
  Failure failure = open_set(base_name, set);
  if (failure.what) {
    show(failure);
    return 1;
  }
  // No piece 01: the output is neither created nor touched.
  if (set.pieces.empty()) {
    show_restored(0);
    return 0;
  }
  std::unique_ptr<char[]> buffer(new char[kCopyBlock]);

  platform::OpenFile output;
  if (!platform::open_output(base_name, output)) {
    vcl::ShowMessage(text::kOutfileOpenError);
    // The base name directly followed by piece 01's number, without the dot.
    const std::string& first = set.pieces.front().name;
    vcl::ShowMessage(base_name + first.substr(base_name.size() + 1));
    return 1;
  }
  // A piece that is the output itself (a link to it, or it a link to a piece) would be
  // emptied before it is read, or read while it grows: like cat, refuse it.
  for (const Piece& p : set.pieces) {
    if (platform::same_file(p.file.identity, output.identity)) {
      std::fclose(output.stream);
      show({text::kSameFile, p.name});
      return 1;
    }
  }

  std::uint64_t total = 0;
  failure = platform::empty_output(output)
                ? copy_set(set, output.stream, base_name, buffer.get(), total)
                : Failure{text::kWriteError, base_name};
  if (std::fclose(output.stream) != 0 && !failure.what) failure = {text::kWriteError, base_name};
  if (failure.what) {
    show(failure);
    return 1;
  }
  show_restored(total);
  return 0;
}

}  // namespace

int joinpieces() { return restore_pieces(inputfile); }

int restore_pieces(const std::string& base_name) {
  // Every allocation happens before the output is opened; one that fails leaves the
  // user's files as they were.
  try {
    return restore(base_name);
  } catch (const std::bad_alloc&) {
    show({text::kMemoryShortage, base_name});
    return 1;
  }
}

}  // namespace restore
