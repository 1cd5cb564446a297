// The restore itself, apart from the window: rebuilds NAME from its pieces NAME.01,
// NAME.02, ... and says what happened. A restore is all or nothing: the pieces are
// copied into a new file beside NAME, which replaces NAME only once it is whole and
// on the disk.
#pragma once

#include <cstdint>
#include <string>

#include "files/result.h"

namespace restore {

enum class Status {
  kRestored,        // NAME holds the pieces (or there was no piece 01: nothing done)
  kOutputRefused,   // NAME cannot be replaced: nothing was read or written
  kSameFile,        // a piece is NAME itself
  kReadError,       // a piece that exists could not be opened or read to its end
  kWriteError,      // the new NAME could not be written or put in place
  kMemoryShortage,  // no memory for a piece number or the copy
  kStopped,         // the user stopped the restore: NAME is as it was
};

struct Outcome {
  Status status = Status::kRestored;
  std::string file;         // the file the failure concerns: a piece, or NAME
  std::uint64_t bytes = 0;  // bytes restored
  platform::Result cause;   // why it failed, where more than the status can say
};

// Told how far a restore is.
class Progress {
 public:
  virtual ~Progress() = default;
  // The set is checked and will be copied: total bytes in all.
  virtual void begin(std::uint64_t total) = 0;
  // The copy of this piece starts.
  virtual void piece(const std::string& name) = 0;
  // done bytes of all are copied.
  virtual void copied(std::uint64_t done) = 0;
  // Asked after each step of the copy: true ends the restore there, NAME as it was.
  virtual bool stop_requested() { return false; }
};

// Rebuilds base_name from its pieces. Every user file is as it was unless the status
// is kRestored; then NAME is the whole new file. May throw std::bad_alloc, and NAME is
// then as it was too.
Outcome restore_set(const std::string& base_name, Progress& progress);

}  // namespace restore
