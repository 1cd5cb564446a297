// The files of a restore, and the promise the file layer keeps on every system.
//
// Pieces: each is held open from its check to its copy, so the file checked is the file
// read, and gives exactly the bytes it had when it was checked.
//
// NAME is never written in place. The contract, step by step (Target):
// 1. inspect: everything that would refuse the final rename, or that could not be kept,
//    is found before anything is written: not a file name, a folder, a device, a file
//    mounted over the name, one the system seals (immutable, append-only, fs-verity), a
//    sealed folder or one the user may not write, another user's file in a sticky
//    folder, one another program holds open (Windows), one whose owner, group, flags,
//    ACL or attributes cannot be read or kept by this user. What NAME has is read once,
//    here: its owner, group, whole mode, ACL, attributes and inode flags (on Windows its
//    security descriptor, attributes and streams, which ReplaceFile carries).
// 2. create: a new file beside NAME, in its folder held open since the inspection. It
//    has no name where the system allows (O_TMPFILE), or is marked to be deleted when
//    closed (Windows); otherwise its name is recorded, with every signal that could end
//    the process held off meanwhile, for the one cleanup every way out reaches.
//    What only an empty file takes (owner, group, some flags) is given now.
// 3. finish: the rest of what NAME had is given, then compared with NAME as it is now,
//    as one set: anything NAME had that the new file lacks fails the restore (never lost
//    in silence), and a change another program made to NAME meanwhile is carried or
//    refused (kChangedMeanwhile), never undone. Then the new file is flushed to the disk,
//    a part at a time, asking between the parts whether to stop.
// 4. put_in_place: the identity check (the name still leads to the very file inspected,
//    or still to nothing, or to the same link), then the rename over NAME: the one point
//    of no return. Before it, on every failure and every stop, NAME is exactly as it was
//    and nothing is left; after it, NAME is the whole new file.
// Every step gives a Result: done, or what failed and the system's error for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/result.h"

namespace platform {

// Names one file whatever path reaches it: device and inode on Unix, volume serial
// number and file index on Windows. A link and its target have the same identity.
struct FileIdentity {
  bool known = false;  // false for what has none to compare
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

// True only for two known identities of the same file.
inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// An open file of the system (a descriptor, or a Windows handle), closed when the
// object goes.
class File {
 public:
  using Native = std::intptr_t;
  static constexpr Native kNone = -1;

  File() = default;
  explicit File(Native native) : native_(native) {}
  ~File() { (void)close(); }
  File(File&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const { return native_ != kNone; }
  Native native() const { return native_; }
  // The system's error on closing (a write that failed late).
  Result close();

 private:
  Native native_ = kNone;
};

struct OpenFile {
  File file;
  FileIdentity identity;
  std::uint64_t size = 0;   // at the time it was opened
  bool size_known = true;   // false for a file the system gives as empty but that has
                            // bytes to read (as files under /proc do): read to its end
};

enum class PieceOpen {
  kOpened,   // an existing regular file, open for reading
  kMissing,  // no file of that name: the only outcome that ends a set of pieces
  kRefused,  // anything else: no right to read it, a name that exists but leads
             // nowhere (a dangling link, a loop of links), a name too long for the
             // system, or not a regular file (a folder, a named pipe, a device, a socket)
  kTooMany,  // the process may open no more files: nothing is known of this one yet
};

struct PieceLook {
  PieceOpen found = PieceOpen::kMissing;
  Result why;  // why it was not opened: the system's word for a missing one too
};

// Opens an existing regular file for reading. Never waits: a named pipe without a
// writer is refused at once.
PieceLook open_piece(const std::string& path, OpenFile& piece);

// Checks a piece as open_piece does, but without keeping it open, for when no more
// files may be held: piece gets its identity and size, its file stays closed.
PieceLook find_piece(const std::string& path, OpenFile& piece);

// Opens a piece that find_piece checked; kPieceChanged unless it is still the same
// file, of the same size (or still of a size the system does not know).
Result reopen_piece(const std::string& path, OpenFile& piece);

// The names in path's folder (folder_of) that start with prefix, read at once, or none where the
// folder cannot be listed (searchable but not readable, say): a question about
// thousands of possible names is then one read of the folder, not thousands of looks.
// A name listed may still be gone, and one not listed made since, as with any look.
std::optional<std::vector<std::string>> names_starting(const std::string& path, const std::string& prefix);

// The output of one restore, from the look at its name to the rename over it (the
// steps above). Where the new file needs a name, it is kTemporaryPrefix + 8
// hexadecimal digits + kTemporarySuffix.
class Target {
 public:
  static constexpr char kTemporaryPrefix[] = "knitbox-";
  static constexpr char kTemporarySuffix[] = ".tmp";

  // Looks at the output's name without following a link at the name itself: a link is
  // replaced, never written through.
  static Target inspect(const std::string& path);

  Target(Target&&) noexcept;
  Target& operator=(Target&&) noexcept;
  ~Target();

  // Why NAME cannot be replaced; ok() when it can.
  const Result& refusal() const;
  // Of the file the name leads to (through a link), if any: a piece that is NAME
  // itself is refused by the caller.
  const FileIdentity& identity() const;

  Result create();
  File& file();
  // stop_requested is asked every few tens of milliseconds while the file is flushed;
  // a stop gives Reason::kStopped, the new file to be discarded.
  Result finish(const std::function<bool()>& stop_requested);
  // stop_requested is asked once more, after the new file got its name and before the
  // rename: a stop then gives Reason::kStopped, NAME as it was.
  Result put_in_place(const std::function<bool()>& stop_requested);

  struct State;

 private:
  explicit Target(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The identity of the folder that holds path (the working folder for a bare name);
// unknown where there is none.
FileIdentity folder_identity(const std::string& path);

// Reads up to size bytes: how many (0 at the end of the file), or why not.
struct Transfer {
  std::uint64_t count = 0;
  Result why;
};
Transfer read_some(File& from, char* buffer, std::size_t size);
// Writes all size bytes.
Result write_all(File& to, const char* buffer, std::size_t size);
// Lets the system copy up to size bytes from one file to the other, each from its
// current position, where it can do so without the bytes passing through the
// program (sharing the blocks where the file system can). The count copied; 0 where
// the system cannot do it here, or when it reached the end early: then the caller
// copies the rest itself, and its reads and writes tell which side failed.
std::uint64_t copy_in_system(File& from, File& to, std::uint64_t size);

// The system's own words for one of its errors ("Permission denied", "No space left
// on device"): in English, or in the user's language (and characters) where the
// system has it.
std::string system_words(int system_error, bool in_user_language = false);

}  // namespace platform
