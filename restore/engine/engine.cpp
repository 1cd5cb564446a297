#include "engine.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "editz.h"
#include "engine_texts.h"
#include "piece_name.h"
#include "files/files.h"
#include "files/paths.h"

namespace restore {
namespace {

// The program's own copy moves blocks of this size: large enough that each read and
// write is worth its call, small enough that memory stays flat whatever the pieces.
constexpr std::size_t kCopyBlock = 1 << 20;

// The system's copy is asked for a chunk at a time, so that the window's percentage
// moves during a large piece and a request to stop is heard within a tenth of a
// second, also on a busy machine: each chunk is sized by the rate of the one before to
// take about 20 ms (16 MiB at first, about a hundredth of a second on an idle disk),
// within 1 MiB and 1 GiB (where the file system shares blocks, a clone of any size is
// instant, and each call has its cost).
constexpr std::uint64_t kFirstSystemChunk = std::uint64_t{16} << 20;
constexpr std::uint64_t kSmallestSystemChunk = std::uint64_t{1} << 20;
constexpr std::uint64_t kLargestSystemChunk = std::uint64_t{1} << 30;
constexpr auto kChunkTime = std::chrono::milliseconds(20);

// The next chunk: what the last one's rate copies in kChunkTime.
std::uint64_t next_chunk(std::uint64_t copied, std::chrono::steady_clock::duration took) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
  if (nanoseconds <= 0) return kLargestSystemChunk;
  const long double wanted = static_cast<long double>(copied) *
                             std::chrono::duration_cast<std::chrono::nanoseconds>(kChunkTime).count() /
                             static_cast<long double>(nanoseconds);
  if (wanted >= static_cast<long double>(kLargestSystemChunk)) return kLargestSystemChunk;
  if (wanted <= static_cast<long double>(kSmallestSystemChunk)) return kSmallestSystemChunk;
  return static_cast<std::uint64_t>(wanted);
}

struct Piece {
  std::string name;
  platform::OpenFile open;
};

Outcome failed(Status status, std::string file, platform::Result cause = {}) {
  return {status, std::move(file), 0, cause};
}

// The name of piece n of the set, or none when EDITZ had no memory for its number
// (its box has then been shown, once: the restore goes no further).
std::optional<std::string> piece_name(const std::string& base_name, PieceNumber n) {
  const char* number = EDITZ(n.width, static_cast<double>(n.value));
  if (std::strcmp(number, text::kMemoryShortage) == 0) return std::nullopt;
  return base_name + "." + number;
}

platform::PieceOpen look_at(const std::string& name) {
  platform::OpenFile probe;
  return platform::find_piece(name, probe).found;
}

// Whether a piece of that name is there, readable or not.
bool piece_is_there(const std::string& name) {
  const platform::PieceOpen found = look_at(name);
  return found == platform::PieceOpen::kOpened || found == platform::PieceOpen::kRefused;
}

// Whether any piece numbered after n is there: a set with such a piece and without n
// is not whole. Looked for: the rest of n's run, and the next run (split's widened
// numbers after 89, or the next width of them), each as far as a gap anyone would make.
// That is up to thousands of names, so the folder is read once and only a name it
// lists is looked at (each name where it cannot be read). None when EDITZ had no
// memory.
std::optional<bool> later_piece_exists(const std::string& base_name, PieceNumber n, bool widened,
                                       bool decided) {
  constexpr int kLookedAhead = 10000;
  const std::string leaf = platform::file_name_of(base_name);
  const auto listed = platform::names_starting(base_name, leaf + ".");
  const std::unordered_set<std::string> in_folder =
      listed ? std::unordered_set<std::string>(listed->begin(), listed->end()) : std::unordered_set<std::string>{};
  auto look_from = [&](std::optional<PieceNumber> k, bool along_widened) -> std::optional<bool> {
    const int width = k ? k->width : 0;
    for (int looked = 0; k && k->width == width && looked < kLookedAhead; ++looked) {
      const auto name = piece_name(base_name, *k);
      if (!name) return std::nullopt;
      const bool may_be_there = !listed || in_folder.count(name->substr(base_name.size() - leaf.size())) > 0;
      if (may_be_there && piece_is_there(*name)) return true;
      k = next_number(*k, along_widened);
    }
    return false;
  };
  const auto rest = look_from(next_number(n, widened), widened);
  if (!rest || *rest) return rest;
  if (widened) return look_from(next_number({n.width, last_of_width(n.width)}, true), true);
  // Before 90 was found, split's widened run may follow 89 as well.
  if (!decided) return look_from(kFirstWidened, true);
  return false;
}

// Opens the set's first piece and each following piece up to the first number that
// does not exist. The set starts at 01, or at 00 where that piece is there (GNU
// split -d numbers from 00); after 89 it goes on at 90 to 99, or, where split widened
// its numbers, at 9000 and on. Only a missing name ends the set, and only where no
// later-numbered piece is there: a gap would make a short NAME that looks restored,
// so it refuses the set, naming the missing piece (the first one too: a set that
// lacks it while later pieces are there is no set without pieces). A piece that exists
// but cannot be read stops the restore too. A failure's outcome, or kRestored when the
// set is open (and empty when it has no piece at all).
//
// Each piece is held open from its check to its copy, so that the file checked is the
// file copied. Where the process may not hold them all, the rest are only checked, and
// opened at their turn if they are still the same files; the last few held are let go
// too, to leave room for the new NAME, a reopened piece and what the C library and
// its kind may need to open meanwhile.
Outcome open_set(const std::string& base_name, std::vector<Piece>& set) {
  bool holding = true;
  // Where 00 is refused, it is a piece that cannot be read only beside a readable 01;
  // otherwise (a name too long for the system, say) 01 tells what is wrong.
  const auto zero = piece_name(base_name, {2, 0});
  const auto one = zero ? piece_name(base_name, {2, 1}) : std::nullopt;
  if (!one) return failed(Status::kMemoryShortage, base_name);
  const platform::PieceOpen at_zero = look_at(*zero);
  PieceNumber n{2, at_zero == platform::PieceOpen::kOpened ||
                           (at_zero == platform::PieceOpen::kRefused &&
                            look_at(*one) == platform::PieceOpen::kOpened)
                       ? 0
                       : 1};
  bool widened = false;  // numbered as split widens its numbers after 89
  bool decided = false;  // which of the two, known once 90 or 9000 was found
  for (;;) {
    const auto name = piece_name(base_name, n);
    if (!name) return failed(Status::kMemoryShortage, base_name);
    Piece piece{*name, {}};
    platform::PieceLook look = holding ? platform::open_piece(piece.name, piece.open)
                                       : platform::find_piece(piece.name, piece.open);
    if (look.found == platform::PieceOpen::kTooMany) {
      holding = false;
      constexpr std::size_t kRoom = 4;
      for (std::size_t i = set.size(); i-- > 0 && i + kRoom >= set.size();)
        (void)set[i].open.file.close();
      look = platform::find_piece(piece.name, piece.open);
    }
    switch (look.found) {
      case platform::PieceOpen::kMissing: {
        if (!decided && n == PieceNumber{2, 90}) {
          // No 90: the set ends at 89, or split went on at 9000 (missing too where only
          // later ones of its run are there).
          const auto widened_first = piece_name(base_name, kFirstWidened);
          if (!widened_first) return failed(Status::kMemoryShortage, base_name);
          const auto in_two_digits = later_piece_exists(base_name, n, false, true);
          if (!in_two_digits) return failed(Status::kMemoryShortage, base_name);
          if (!*in_two_digits) {
            widened = decided = true;
            n = kFirstWidened;
            if (piece_is_there(*widened_first)) continue;
            piece.name = *widened_first;
          }
        }
        const auto later = later_piece_exists(base_name, n, widened, decided);
        if (!later) return failed(Status::kMemoryShortage, base_name);
        if (*later)
          return failed(Status::kReadError, piece.name,
                        platform::Result::failed(platform::Reason::kMissingBeforeLater));
        // Without a first piece nothing is restored, and NAME is not touched.
        return {};
      }
      case platform::PieceOpen::kRefused:
      case platform::PieceOpen::kTooMany:
        return failed(Status::kReadError, piece.name, look.why);
      case platform::PieceOpen::kOpened:
        set.push_back(std::move(piece));
        break;
    }
    if (n == PieceNumber{2, 90}) decided = true;  // numbered to 99, as the divider does
    // Only split widens its numbers, and split numbers from 00: a widened set without it
    // lacks its first piece.
    if (n == kFirstWidened && set.front().name != *zero)
      return failed(Status::kReadError, *zero, platform::Result::failed(platform::Reason::kMissingBeforeLater));
    const auto next = next_number(n, widened);
    if (!next) return {};
    n = *next;
  }
}

// Appends exactly the bytes the piece had when it was checked: fewer (it was cut
// short meanwhile) is a read error, and what was added meanwhile is not copied; an empty
// piece adds nothing. Only a piece whose size the system does not know is read to its
// end.
Outcome copy_piece(Piece& piece, platform::File& output, const std::string& output_name,
                   char* buffer, std::uint64_t& done, Progress& progress) {
  platform::File& input = piece.open.file;
  const bool to_the_end = !piece.open.size_known;
  std::uint64_t left = piece.open.size;
  std::uint64_t chunk = kFirstSystemChunk;
  while (left > 0) {
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t copied = platform::copy_in_system(input, output, left < chunk ? left : chunk);
    if (copied == 0) break;
    chunk = next_chunk(copied, std::chrono::steady_clock::now() - started);
    left -= copied;
    done += copied;
    progress.copied(done);
    if (progress.stop_requested()) return failed(Status::kStopped, output_name);
  }
  while (to_the_end || left > 0) {
    std::size_t want =
        to_the_end || left > kCopyBlock ? kCopyBlock : static_cast<std::size_t>(left);
    const platform::Transfer got = platform::read_some(input, buffer, want);
    if (!got.why.ok()) return failed(Status::kReadError, piece.name, got.why);
    if (got.count == 0 && !to_the_end)
      return failed(Status::kReadError, piece.name, platform::Result::failed(platform::Reason::kCutShort));
    if (got.count == 0) break;
    const auto count = static_cast<std::size_t>(got.count);
    if (const platform::Result put = platform::write_all(output, buffer, count); !put.ok())
      return failed(Status::kWriteError, output_name, put);
    left -= to_the_end ? 0 : count;
    done += count;
    progress.copied(done);
    if (progress.stop_requested()) return failed(Status::kStopped, output_name);
  }
  return {};
}

}  // namespace

Outcome restore_set(const std::string& base_name, Progress& progress) {
  std::vector<Piece> set;
  Outcome outcome = open_set(base_name, set);
  // No piece 01: the output is neither created nor touched.
  if (outcome.status != Status::kRestored || set.empty()) return outcome;
  // Every allocation the copy needs is made before the output is looked at.
  std::unique_ptr<char[]> buffer(new char[kCopyBlock]);

  platform::Target target = platform::Target::inspect(base_name);
  // A piece that is the output itself (a link to it, or it a link to a piece): like
  // cat, refuse to make a file out of itself. Said first: on Windows the piece held
  // open here would also make the output look held by another program.
  for (const Piece& p : set) {
    if (platform::same_file(p.open.identity, target.identity()))
      return failed(Status::kSameFile, p.name);
  }
  if (!target.refusal().ok()) return failed(Status::kOutputRefused, base_name, target.refusal());
  if (const platform::Result made = target.create(); !made.ok())
    return failed(Status::kOutputRefused, base_name, made);

  std::uint64_t total = 0;
  for (const Piece& p : set) total += p.open.size;
  progress.begin(total);
  std::uint64_t done = 0;
  for (Piece& p : set) {
    if (progress.stop_requested()) return failed(Status::kStopped, base_name);
    progress.piece(p.name);
    if (!p.open.file.is_open()) {
      if (const platform::Result reopened = platform::reopen_piece(p.name, p.open); !reopened.ok())
        return failed(Status::kReadError, p.name, reopened);
    }
    outcome = copy_piece(p, target.file(), base_name, buffer.get(), done, progress);
    (void)p.open.file.close();
    if (outcome.status != Status::kRestored) return outcome;
  }
  // Flushing a large file to the disk takes seconds: a stop asked meanwhile is heard
  // there, and still leaves NAME as it was.
  const platform::Result finished = target.finish([&] { return progress.stop_requested(); });
  if (finished.reason == platform::Reason::kStopped) return failed(Status::kStopped, base_name);
  if (!finished.ok()) return failed(Status::kWriteError, base_name, finished);
  if (progress.stop_requested()) return failed(Status::kStopped, base_name);
  // The rename is the one point of no return. Up to it NAME is the old file, and a
  // stop asked meanwhile is a stop, also where it made the rename fail (the cleanup of
  // a named new file removes it); once it is done, NAME is restored, whatever came.
  if (const platform::Result placed = target.put_in_place([&] { return progress.stop_requested(); });
      !placed.ok()) {
    if (placed.reason == platform::Reason::kStopped || progress.stop_requested())
      return failed(Status::kStopped, base_name);
    return failed(Status::kWriteError, base_name, placed);
  }
  return {Status::kRestored, {}, done, {}};
}

}  // namespace restore
