// The files of a restore, opened so that what is checked before the first byte is
// written still holds while it is written: every piece is held open from its check to
// its copy, and the output is compared with them before it is emptied.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Names one file whatever path reaches it: device and inode on Unix, volume serial
// number and file index on Windows. A link and its target have the same identity.
struct FileIdentity {
  bool known = false;  // false for what has none to compare (a device, say)
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

// True only for two known identities of the same file.
inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

struct OpenFile {
  std::FILE* stream = nullptr;  // binary mode
  FileIdentity identity;
  std::uint64_t size = 0;  // at the time it was opened
};

enum class PieceOpen {
  kOpened,   // an existing regular file, open for reading
  kMissing,  // no file of that name: the only outcome that ends a set of pieces
  kRefused,  // anything else: no right to read it, a name too long for the system, or
             // not a regular file (a folder, a named pipe, a device, a socket)
};

// Opens an existing regular file for reading. Never waits: a named pipe without a
// writer is refused at once.
PieceOpen open_piece(const std::string& path, OpenFile& piece);

// Opens path for writing in binary mode, creating it when missing but leaving an
// existing file's bytes and modification time as they are; empty_output cuts it once
// the caller has compared it with the pieces. Never waits, as open_piece. False when
// it cannot be opened.
bool open_output(const std::string& path, OpenFile& output);

// Cuts a regular file to length 0; other outputs (a device) are left as they are.
bool empty_output(OpenFile& output);

// Makes sure standard input, output and error are open, on the null device where they
// were not, so that no file the program opens later can take a standard stream's
// place and receive its text. Call first thing in main.
void guard_standard_streams();

}  // namespace platform
