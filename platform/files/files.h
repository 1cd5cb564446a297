// The files of a restore. Every piece is held open from its check to its copy, so the
// file checked is the file read; the output is never written in place: a new file is
// made beside it, filled, given what made the old one the user's, flushed to disk, and
// only then renamed over it, so that NAME is at every instant either the old file or
// the whole new one. Until then the new file has no name where the system allows it
// (or is marked to go when it is closed), so that a restore killed midway leaves
// nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  ~File() { close(); }
  File(File&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const { return native_ != kNone; }
  Native native() const { return native_; }
  // False when the system reports an error on closing (a write that failed late).
  bool close();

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

// Opens an existing regular file for reading. Never waits: a named pipe without a
// writer is refused at once.
PieceOpen open_piece(const std::string& path, OpenFile& piece);

// Checks a piece as open_piece does, but without keeping it open, for when no more
// files may be held: piece gets its identity and size, its file stays closed.
PieceOpen find_piece(const std::string& path, OpenFile& piece);

// Opens a piece that find_piece checked; false unless it is still the same file, of
// the same size (or still of a size the system does not know).
bool reopen_piece(const std::string& path, OpenFile& piece);

// The output of one restore, from the look at its name to the rename over it: it holds
// the folder and the old file, knows what the new file is to keep, makes the new file
// and puts it in place. Until then the new file has no name where the system allows it;
// where it needs one, the name is kTemporaryPrefix + 8 hexadecimal digits +
// kTemporarySuffix, and it is removed on every way out of the program but the hardest
// kill: a failure, a signal that ends the process, exit() from anywhere.
class Target {
 public:
  static constexpr char kTemporaryPrefix[] = "knitbox-";
  static constexpr char kTemporarySuffix[] = ".tmp";

  // Looks at the output's name without following a link at the name itself: a link is
  // replaced, never written through. Not replaceable: an empty name or one that names
  // a folder; a folder, a named pipe, a device, a socket or a mount point of that name;
  // a file the user may not write, one the system keeps from being replaced (immutable
  // or append-only, whatever the user may read; on Windows held open by another
  // program), or one whose extended attributes the user may not read and so could not
  // keep; a folder in which the user may not make files, one that is itself immutable
  // or append-only, or a sticky one where the user owns neither the folder nor the file.
  // Why it is not replaceable is last_error_text().
  static Target inspect(const std::string& path);

  Target(Target&&) noexcept;
  Target& operator=(Target&&) noexcept;
  ~Target();

  bool replaceable() const;
  // Of the file the name leads to (through a link), if any.
  const FileIdentity& identity() const;

  // Makes the new file in the output's folder, and gives it at once what only an empty
  // file takes: the old one's owner and group, and its inode flags. False when the
  // folder refuses the file or the old one's owner, group or flags cannot be kept
  // here (last_error_text() says which).
  bool create();
  File& file();
  // Gives the new file the rest of what made the old one the user's (permission bits,
  // ACL, extended attributes, synchronous writes; on Windows its attributes), checks
  // that it has all of it, and flushes it to the disk. A flush of a large file takes seconds:
  // stop_requested is asked every few tens of milliseconds meanwhile (a window answers
  // its events there), and a stop ends the flush, the new file to be discarded.
  enum class Finish { kDone, kFailed, kStopped };
  Finish finish(const std::function<bool()>& stop_requested);
  // Puts the finished file in the output's place, and makes that durable; false, NAME
  // untouched, also when another program put a file at the name meanwhile.
  bool put_in_place();

 private:
  struct State;
  explicit Target(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The folder part of a path, with its closing separator: what a file name beside the
// path's last component is appended to; empty for a bare name. On Windows both
// separators and a drive's colon count, and a double-byte character's second byte is
// never taken for a separator.
std::string folder_of(const std::string& path, bool windows_names);

// The path's last component, by this system's rule for names: what follows folder_of.
std::string file_name_of(const std::string& path);

// A new name for the new file of output_path, in its folder, each call another.
std::string temporary_beside(const std::string& output_path, bool windows_names);

// The path made absolute against the working folder, as a file dialog would name the
// same file; unchanged when it already is, or when the working folder is unknown.
std::string absolute_path(const std::string& path);

// The working folder, or an empty string when the system cannot tell it.
std::string working_folder();

// Reads up to size bytes: the count read, 0 at the end of the file, -1 on an error.
std::int64_t read_some(File& from, char* buffer, std::size_t size);
// Writes all size bytes; false on an error.
bool write_all(File& to, const char* buffer, std::size_t size);
// Lets the system copy up to size bytes from one file to the other, each from its
// current position, where it can do so without the bytes passing through the
// program (sharing the blocks where the file system can). The count copied; 0 where
// the system cannot do it here, or when it reached the end early: then the caller
// copies the rest itself, and its reads and writes tell which side failed.
std::uint64_t copy_in_system(File& from, File& to, std::uint64_t size);

// The system's last error, as its own words ("Permission denied", "No space left on
// device"), or "" when the last call set none; and forgetting it, before a step whose
// failure is to be told.
std::string last_error_text();
void clear_last_error();

}  // namespace platform
