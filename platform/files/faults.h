// Where the file layer asks whether to fail on purpose. Programs link the library
// that never does; tests link the scripted one, to make each step of a restore fail
// and show that the user's files come through it unharmed.
#pragma once

namespace platform::faults {

enum class Step {
  kCreateTemporary,  // making the new file beside the output
  kRead,             // one read from a piece
  kWrite,            // one write to the new file
  kSystemCopy,       // one copy handed to the system
  kSync,             // flushing the new file to the disk
  kRename,           // renaming it over the output
  kAnonymousFile,    // making the new file without a name (as if the file system could not)
  kGiveMetadata,     // giving the new file the old one's ACL, attributes and flags
  kNoProc,           // finding /proc (as if the machine had none: a chroot, a container)
  kNoPermissions,    // setting the new file's permission bits (as if the file system had none)
  kGiveAcl,          // giving the new file the old one's access ACL (the rest still given)
  kGiveOwner,        // giving the new file the old one's owner and group (as if over quota)
  kGiveAttribute,    // giving the new file one extended attribute (as if the disk were full)
  kGiveFlags,        // giving the new file the old one's inode flags (as if refused)
  kListFolder,       // reading the pieces' folder (as if it could be searched, not read)
  kSteps,            // how many there are
};

// True when this call of the step is to fail.
bool fail_now(Step step);

}  // namespace platform::faults
