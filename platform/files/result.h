// What a step of the file layer gives back: done, or what failed and the system's error
// for it. A value the caller holds, not a channel beside it, so that no later call can
// put its own error in the place of the one that decided.
#pragma once

namespace platform {

// Why a step failed. kSystem: the system refused, and its error says why; the others
// are what the file layer itself found wrong, some with the system's error beside them
// (the setxattr that failed while keeping an attribute, say).
enum class Reason {
  kNone,  // done
  kSystem,
  kStopped,  // the caller asked to stop: the step was left undone, on purpose
  // A piece that exists but is no file to read.
  kNamedPipe,
  kDevice,
  kSocket,
  kTooManyOpen,  // the process may open no more files
  kPieceChanged,  // a piece looked at before is another file now, or another size
  // NAME that cannot be replaced, found before anything is written.
  kNotAFileName,
  kNotARegularFile,
  kFileSealed,      // immutable, append-only, or sealed by fs-verity
  kFolderSealed,    // its folder is immutable or append-only
  kMountedOver,
  kStickyFolder,    // another user's file in a sticky folder
  kHeldOpen,        // another program holds it open (Windows)
  kUnreadable,      // what it has cannot all be read, so could not be kept
  kOwnerNotKept,    // another user's file: only root may keep its owner
  kGroupNotKept,    // a group the user is not in
  // What NAME had, that the new file did not get.
  kModeNotKept,
  kFlagsNotKept,
  kAclNotKept,
  kAttributesNotKept,
  kSecurityNotKept,  // Windows: its security descriptor, attributes or streams
  // NAME changed by another program while the restore ran.
  kReplacedMeanwhile,
  kGoneMeanwhile,
  kChangedMeanwhile,
  // What the restore itself finds of a set of pieces.
  kMissingBeforeLater,  // a piece missing while later-numbered ones are there
  kCutShort,            // a piece shorter than when it was checked
};

struct [[nodiscard]] Result {
  Reason reason = Reason::kNone;
  int system_error = 0;  // errno, or GetLastError(); 0 where the system gave none

  bool ok() const { return reason == Reason::kNone; }
  static Result done() { return {}; }
  static Result failed(Reason reason, int system_error = 0) { return {reason, system_error}; }
  static Result system(int system_error) { return {Reason::kSystem, system_error}; }
};

}  // namespace platform
