// The judge of `knitbox --restore`, written apart from its code: a restore held at each
// phase (hold_at_phase, told by the C library calls a restore makes), one thing done
// there by another program or a signal, and what became of NAME, the status, the last
// line and the folder checked against a model of the allowed outcomes below, taken
// from the contract (docs/DECISIONS.md, knitbox; the man page) and issue 45, never from
// the program. Where the contract allows two outcomes, the model allows both.
//
// The model, in short:
// - A change another program makes to NAME's metadata during the restore is carried
//   into the new NAME, or the restore is refused (status 1, a last line that says why)
//   with NAME as that program left it; never undone in silence.
// - A file another program puts at NAME before the rename (renamed over it, made where
//   there was none, a link swapped) is never replaced: status 1, its file kept.
// - After the rename, another program's change simply stands, and the status is 0.
// - A status of 128+N only with NAME as it was and nothing left; 0 only with NAME the
//   whole new file; never a knitbox-*.tmp left (but after kill -9 of a named one), never
//   a core file in the working folder.
//
// Linux, as root (mounts, chown, leases; without root the rows run in a temporary
// folder); a row that cannot be set up here is skipped alone, with its reason, and all skipped rows
// are named in one message at the end. JUDGE_SEED=N deals the signals otherwise (the seed is
// printed; 45 by default), JUDGE_ONLY=TEXT runs the rows whose label holds TEXT and tells each
// outcome (to reproduce one: JUDGE_ONLY='ext4 | chmod 600 | flush'), JUDGE_WORKERS=N file systems
// at once (3).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/mounted.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::shell;
using testing_support::TempDir;
using testing_support::write_file;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------
// What a file is, as far as the contract speaks of it.

// The inode flags a user or root sets (chattr +A +S +C +d +c +m +j +i +a).
constexpr long kUserFlags = FS_NOATIME_FL | FS_SYNC_FL | FS_NOCOW_FL | FS_NODUMP_FL | FS_COMPR_FL |
                            FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_IMMUTABLE_FL | FS_APPEND_FL;

struct Snap {
  bool exists = false;
  char kind = '-';  // f regular file, l symbolic link, o anything else
  dev_t dev = 0;
  ino_t ino = 0;
  std::string bytes;  // a regular file's
  std::string link;   // a link's target
  mode_t mode = 0;    // the permission bits with setuid, setgid and sticky
  uid_t uid = 0;
  gid_t gid = 0;
  nlink_t nlinks = 0;
  timespec mtime{};
  std::string acl;                            // system.posix_acl_access as stored
  std::map<std::string, std::string> xattrs;  // user.* and trusted.*
  long flags = -1;                            // kUserFlags that are set; -1: not read
};

// What path is now. Without open_it the file is not opened (a lease would be broken):
// bytes and flags are then not read.
Snap snapshot(const std::string& path, bool open_it = true) {
  Snap s;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.kind = S_ISREG(st.st_mode) ? 'f' : S_ISLNK(st.st_mode) ? 'l' : 'o';
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.mode = st.st_mode & 07777;
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  s.nlinks = st.st_nlink;
  s.mtime = st.st_mtim;
  if (s.kind == 'l') {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n > 0) s.link.assign(target, static_cast<std::size_t>(n));
    return s;
  }
  char value[65536];
  ssize_t n = lgetxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
  if (n > 0) s.acl.assign(value, static_cast<std::size_t>(n));
  char names[65536];
  const ssize_t all = llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; all > 0 && at < all;
       at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const std::string name = names + at;
    if (name.rfind("user.", 0) != 0 && name.rfind("trusted.", 0) != 0) continue;
    if (name.rfind("trusted.SGI_ACL_", 0) == 0) continue;  // XFS's own form of the ACL, to root
    n = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    s.xattrs[name] = n >= 0 ? std::string(value, static_cast<std::size_t>(n)) : "<unreadable>";
  }
  if (s.kind == 'f' && open_it) {
    s.bytes = read_file(path);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) s.flags = flags & kUserFlags;
    if (fd >= 0) close(fd);
  }
  return s;
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

std::string shown(const std::string& bytes) {
  if (bytes.size() <= 40) return "\"" + bytes + "\"";
  return "\"" + bytes.substr(0, 37) + "...\" (" + std::to_string(bytes.size()) + " bytes)";
}

std::string describe(const Snap& s) {
  if (!s.exists) return "absent";
  std::ostringstream out;
  if (s.kind == 'l') {
    out << "a link to " << s.link;
  } else {
    out << (s.kind == 'f' ? "a file " : "a special file ") << shown(s.bytes);
  }
  out << " (inode " << s.ino << ", mode " << octal(s.mode) << ", " << s.uid << ":" << s.gid;
  if (!s.acl.empty()) out << ", an ACL";
  for (const auto& [name, value] : s.xattrs) out << ", " << name << "=" << value;
  if (s.flags > 0) out << ", flags " << std::hex << s.flags << std::dec;
  out << ")";
  return out.str();
}

// What of want's metadata have lacks or has otherwise: "" where all is there.
std::string metadata_differences(const Snap& have, const Snap& want) {
  std::ostringstream out;
  if (have.mode != want.mode)
    out << " mode " << octal(have.mode) << " where " << octal(want.mode) << " was;";
  if (have.uid != want.uid) out << " owner " << have.uid << " where " << want.uid << " was;";
  if (have.gid != want.gid) out << " group " << have.gid << " where " << want.gid << " was;";
  if (have.acl != want.acl)
    out << (want.acl.empty() ? " an ACL where there was none;" : " not the ACL that was;");
  if (have.xattrs != want.xattrs) out << " attributes not those that were;";
  if (have.flags >= 0 && want.flags >= 0 && have.flags != want.flags)
    out << " flags " << std::hex << have.flags << " where " << want.flags << std::dec << " were;";
  return out.str();
}

// The same file, untouched: its identity, bytes, time and every piece of metadata.
bool untouched(const Snap& now, const Snap& then) {
  if (now.exists != then.exists) return false;
  if (!now.exists) return true;
  return now.kind == then.kind && now.dev == then.dev && now.ino == then.ino &&
         now.bytes == then.bytes && now.link == then.link &&
         now.mtime.tv_sec == then.mtime.tv_sec && now.mtime.tv_nsec == then.mtime.tv_nsec &&
         metadata_differences(now, then).empty();
}

// ---------------------------------------------------------------------------------
// The file systems.

struct Place {
  std::string name;
  std::string root;    // where the rows' folders go; "" when it is not here
  std::string reason;  // why not
};

// A FUSE mount through bindfs, which has no files without a name (as vfat and exfat),
// over an ext4 of its own: so that an inode number freed by one row is given again as
// ext4 gives it, whatever else the machine does (on the system's disk other programs
// would take it now and then).
class Bindfs {
 public:
  Bindfs() : backing_("ext4", "-q -F") {
    if (!backing_.reason().empty()) {
      reason_ = "the ext4 under it: " + backing_.reason();
      return;
    }
    if (!shell("command -v bindfs")) {
      reason_ = "bindfs is not installed (scripts/deps.sh installs it)";
      return;
    }
    std::filesystem::create_directory(backing_.mount_point() + "/src");
    std::filesystem::create_directory(folder_ / "mnt");
    ok_ = shell("bindfs '" + backing_.mount_point() + "/src' '" + folder_ / "mnt" + "'");
    if (!ok_) reason_ = "bindfs would not mount (no /dev/fuse here?)";
  }
  ~Bindfs() {
    if (ok_ && !shell("umount '" + folder_ / "mnt" + "'"))
      shell("umount -l '" + folder_ / "mnt" + "'");
  }
  Bindfs(const Bindfs&) = delete;
  Bindfs& operator=(const Bindfs&) = delete;
  const std::string& reason() const { return reason_; }
  std::string mount_point() const { return folder_ / "mnt"; }

 private:
  testing_support::Mounted backing_;  // unmounted after the FUSE mount over it
  TempDir folder_;
  std::string reason_;
  bool ok_ = false;
};

// lease-break-time lowered for the test, and put back.
class LeaseBreakTime {
 public:
  LeaseBreakTime() {
    old_ = read_file(kPath);
    if (!old_.empty()) shell(std::string("echo 1 > ") + kPath);
  }
  ~LeaseBreakTime() {
    if (!old_.empty()) {
      try {
        write_file(kPath, old_);
      } catch (...) {
      }
    }
  }
  LeaseBreakTime(const LeaseBreakTime&) = delete;
  LeaseBreakTime& operator=(const LeaseBreakTime&) = delete;

 private:
  static constexpr const char* kPath = "/proc/sys/fs/lease-break-time";
  std::string old_;
};

// ---------------------------------------------------------------------------------
// The phases, the things done, the rows.

struct Phase {
  const char* hold;  // HOLD_PHASE; "" for before the program starts
  int copy;          // HOLD_CALL: the copy call, or the rename call past the first
  std::string label() const {
    if (!*hold) return "start";
    return copy ? std::string(hold) + " " + std::to_string(copy) : hold;
  }
  bool start() const { return !*hold; }
  bool after_rename() const { return std::strcmp(hold, "renamed") == 0; }
  bool at_rename() const { return std::strcmp(hold, "rename") == 0; }
};

const Phase kPhases[] = {{"", 0},      {"create", 0}, {"copy", 1},   {"copy", 2},   {"copy", 3},
                         {"flush", 0}, {"name", 0},   {"rename", 0}, {"renamed", 0}};
// The phases a change to NAME is tried at (the copy's middle call adds nothing there).
const std::vector<Phase> kChangePhases = {{"", 0},       {"create", 0}, {"copy", 1},
                                          {"copy", 3},   {"flush", 0},  {"name", 0},
                                          {"rename", 0}, {"renamed", 0}};

enum class Act {
  None,
  Chmod,
  Chown,
  Chgrp,
  Setfacl,
  Setfattr,
  ChattrA,
  ChattrI,
  RenameOver,
  Delete,
  CreateWhereNone,
  SwapLinkForLink,
  SwapLinkForFile,
  HardLink,
  Lease,
  Signal,
};

const char* act_name(Act act) {
  switch (act) {
    case Act::None:
      return "nothing";
    case Act::Chmod:
      return "chmod 600";
    case Act::Chown:
      return "chown another-user";
    case Act::Chgrp:
      return "chgrp another-group";
    case Act::Setfacl:
      return "setfacl -m u:another-user:r";
    case Act::Setfattr:
      return "setfattr -n user.judge";
    case Act::ChattrA:
      return "chattr +A";
    case Act::ChattrI:
      return "chattr +i";
    case Act::RenameOver:
      return "mv other NAME";
    case Act::Delete:
      return "rm NAME";
    case Act::CreateWhereNone:
      return "echo other > NAME (none was there)";
    case Act::SwapLinkForLink:
      return "NAME a link: rm NAME; ln -s elsewhere NAME";
    case Act::SwapLinkForFile:
      return "NAME a link: rm NAME; echo other > NAME";
    case Act::HardLink:
      return "ln NAME elsewhere";
    case Act::Lease:
      return "a write lease on NAME (F_SETLEASE)";
    case Act::Signal:
      return "signal";
  }
  return "?";
}

const Act kChanges[] = {Act::None,
                        Act::Chmod,
                        Act::Chown,
                        Act::Chgrp,
                        Act::Setfacl,
                        Act::Setfattr,
                        Act::ChattrA,
                        Act::ChattrI,
                        Act::RenameOver,
                        Act::Delete,
                        Act::CreateWhereNone,
                        Act::SwapLinkForLink,
                        Act::SwapLinkForFile,
                        Act::HardLink,
                        Act::Lease};

struct Row {
  std::size_t place;
  Act act;
  Phase phase;
  int signal = 0;
};

// How the contract treats a signal sent with kill.
enum class SignalKind {
  Ignored,      // default is to ignore: CHLD, CONT, URG, WINCH
  Stops,        // default is to stop: STOP, TSTP, TTIN, TTOU (followed by CONT)
  Kill,         // cannot be caught
  StopRequest,  // default ends the program: a stop request (the man page)
  Fault,        // a fault's (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS): the man page leaves
                // them to end the program, issue 45 makes them stop requests
  ByDesign,     // PIPE and XFSZ: DECISIONS has knitbox ignore them, the man page calls
                // every ending signal a stop request: either
  Libc,         // 32 and 33, which the C library keeps for itself
};

SignalKind kind_of(int n) {
  switch (n) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
      return SignalKind::Ignored;
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return SignalKind::Stops;
    case SIGKILL:
      return SignalKind::Kill;
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGSYS:
      return SignalKind::Fault;
    case SIGPIPE:
    case SIGXFSZ:
      return SignalKind::ByDesign;
    case 32:
    case 33:
      return SignalKind::Libc;
    default:
      return SignalKind::StopRequest;
  }
}

std::string signal_label(int n) {
  const char* name = n < SIGRTMIN ? strsignal(n) : nullptr;
  return "signal " + std::to_string(n) + (name ? std::string(" (") + name + ")" : "");
}

std::string row_label(const std::vector<Place>& places, const Row& row) {
  return places[row.place].name + " | " +
         (row.act == Act::Signal ? signal_label(row.signal) : act_name(row.act)) + " | " +
         row.phase.label();
}

// ---------------------------------------------------------------------------------
// One row: its folder, the program held at the phase, the thing done, the outcome.

const char* const kPieces[] = {"d.01", "d.02", "d.03"};
const char* const kPieceBytes[] = {"NEW-one-", "NEW-two-", "NEW-three"};
const std::string kNew = "NEW-one-NEW-two-NEW-three";
const std::string kOld = "OLD bytes of NAME\n";
const std::string kOther = "OTHER program's file\n";
// Another user and group than the one running the test (12345 and 23456 as root).
uid_t other_user() { return geteuid() == 12345 ? 12346 : 12345; }
gid_t other_group() { return getegid() == 23456 ? 23457 : 23456; }

struct Verdict {
  enum { Pass, Fail, Skip } kind = Pass;
  std::string text;
};

std::string last_line(const std::string& err) {
  std::string text = err;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

bool has_line(const std::string& err, const std::string& line) {
  return ("\n" + err).find("\n" + line + "\n") != std::string::npos;
}

// The last line says why: "knitbox: WHAT: why", after the design's box lines.
bool says_why(const std::string& err) {
  const std::string line = last_line(err);
  if (line.rfind("knitbox: ", 0) != 0) return false;
  const std::string rest = line.substr(9);
  return rest.find(": ") != std::string::npos && rest != "FILE NOT RESTORED";
}

// A new NAME where none was, or where a link was: what `cat > NAME` gets in the row's
// folder (umask 022, no default ACL, not setgid).
Snap new_file_metadata() {
  Snap s;
  s.mode = 0644;
  s.uid = geteuid();
  s.gid = getegid();
  s.flags = 0;
  return s;
}

// An ACL with one more entry: user 12345 may read (libacl's xattr format, version 2).
std::string acl_with_user(uid_t user) {
  std::string blob;
  const auto put32 = [&](std::uint32_t v) { blob.append(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { blob.append(reinterpret_cast<const char*>(&v), 2); };
  const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    put16(tag);
    put16(perm);
    put32(id);
  };
  put32(2);
  entry(0x01, 6, 0xffffffff);  // user::rw-
  entry(0x02, 4, user);        // user:12345:r--
  entry(0x04, 4, 0xffffffff);  // group::r--
  entry(0x10, 4, 0xffffffff);  // mask::r--
  entry(0x20, 0, 0xffffffff);  // other::---
  return blob;
}

std::string error_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// Sets or clears inode flags; "" or why not.
std::string change_flags(const std::string& path, long set, long clear) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return error_text("open");
  int flags = 0;
  std::string why;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    why = errno == ENOTTY ? "this file system shows no inode flags (FS_IOC_GETFLAGS: ENOTTY)"
                          : error_text("FS_IOC_GETFLAGS");
  } else {
    flags = static_cast<int>((flags | set) & ~clear);
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) why = error_text("FS_IOC_SETFLAGS");
  }
  close(fd);
  return why;
}

// Another program holding a write lease on a file, which lets it go when the lease is
// broken, as a well-behaved holder does.
class LeaseHolder {
 public:
  // "" when the lease is held.
  std::string take(const std::string& path) {
    int ends[2];
    if (pipe(ends) != 0) return error_text("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      struct sigaction on_break {};
      on_break.sa_handler = [](int) { fcntl(3, F_SETLEASE, F_UNLCK); };
      sigaction(SIGIO, &on_break, nullptr);
      const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY);
      if (fd >= 0 && fd != 3) {
        dup2(fd, 3);
        close(fd);
      }
      int answer = 0;
      if (fd < 0 || fcntl(3, F_SETLEASE, F_WRLCK) != 0) answer = errno ? errno : EINVAL;
      if (write(ends[1], &answer, sizeof answer) < 0) _exit(1);
      if (answer) _exit(1);
      for (;;) pause();
    }
    close(ends[1]);
    int answer = EIO;
    if (read(ends[0], &answer, sizeof answer) != sizeof answer) answer = EIO;
    close(ends[0]);
    if (answer) {
      end();
      errno = answer;
      return error_text("F_SETLEASE F_WRLCK");
    }
    return "";
  }
  void end() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ~LeaseHolder() { end(); }

 private:
  pid_t pid_ = -1;
};

struct Paths {
  std::string root, work, aside, control;
  std::string name() const { return work + "/d"; }
};

// The thing another program does to NAME; "" or why it cannot be done here.
std::string interfere(Act act, const Paths& p, LeaseHolder& lease) {
  const std::string name = p.name();
  switch (act) {
    case Act::None:
    case Act::Signal:
      return "";
    case Act::Chmod:
      return chmod(name.c_str(), 0600) == 0 ? "" : error_text("chmod");
    case Act::Chown:
      return lchown(name.c_str(), other_user(), static_cast<gid_t>(-1)) == 0 ? ""
                                                                             : error_text("chown");
    case Act::Chgrp:
      return lchown(name.c_str(), static_cast<uid_t>(-1), other_group()) == 0 ? ""
                                                                              : error_text("chgrp");
    case Act::Setfacl: {
      const std::string acl = acl_with_user(other_user());
      return lsetxattr(name.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0
                 ? ""
                 : error_text("setfacl (system.posix_acl_access)");
    }
    case Act::Setfattr:
      return lsetxattr(name.c_str(), "user.judge", "other", 5, 0) == 0
                 ? ""
                 : error_text("setfattr (user.judge)");
    case Act::ChattrA: {
      const std::string why = change_flags(name, FS_NOATIME_FL, 0);
      return why.empty() ? "" : "chattr +A: " + why;
    }
    case Act::ChattrI: {
      const std::string why = change_flags(name, FS_IMMUTABLE_FL, 0);
      return why.empty() ? "" : "chattr +i: " + why;
    }
    case Act::RenameOver:
      write_file(p.aside + "/other", kOther);
      return rename((p.aside + "/other").c_str(), name.c_str()) == 0 ? "" : error_text("rename");
    case Act::Delete:
      return unlink(name.c_str()) == 0 ? "" : error_text("unlink");
    case Act::CreateWhereNone: {
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        return errno == EEXIST
                   ? "NAME is there after the rename: there is no \"where there was none\""
                   : error_text("open O_CREAT|O_EXCL");
      }
      const bool whole =
          write(fd, kOther.data(), kOther.size()) == static_cast<ssize_t>(kOther.size());
      close(fd);
      return whole ? "" : error_text("write");
    }
    case Act::SwapLinkForLink:
      if (unlink(name.c_str()) != 0) return error_text("unlink");
      return symlink("../aside/elsewhere", name.c_str()) == 0 ? "" : error_text("symlink");
    case Act::SwapLinkForFile: {
      if (unlink(name.c_str()) != 0) return error_text("unlink");
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) return error_text("open O_CREAT|O_EXCL");
      const bool whole =
          write(fd, kOther.data(), kOther.size()) == static_cast<ssize_t>(kOther.size());
      close(fd);
      return whole ? "" : error_text("write");
    }
    case Act::HardLink:
      return link(name.c_str(), (p.aside + "/link").c_str()) == 0 ? "" : error_text("link");
    case Act::Lease:
      return lease.take(name);
  }
  return "";
}

// The row's folders: NAME's (work), one beside it for other files (aside), and one off
// the file system under test for the hold's files and standard error (control).
void prepare(Act act, const Paths& p) {
  fs::create_directory(p.work);
  fs::create_directory(p.aside);
  for (int i = 0; i < 3; ++i) write_file(p.work + "/" + kPieces[i], kPieceBytes[i]);
  write_file(p.aside + "/tgt", "the link's target\n");
  write_file(p.aside + "/elsewhere", "another link's target\n");
  const std::string name = p.name();
  if (act == Act::SwapLinkForLink || act == Act::SwapLinkForFile) {
    if (symlink("../aside/tgt", name.c_str()) != 0) throw std::runtime_error(error_text("symlink"));
  } else if (act != Act::CreateWhereNone) {
    write_file(name, kOld);
    chmod(name.c_str(), 0640);
    // A flag that only a read of the flags finds: what a lease must not make it lose.
    if (act == Act::Lease) change_flags(name, FS_NOATIME_FL, 0);
  }
}

// Undoes what keeps a row's folder from going (immutable files).
void release_folder(const std::string& root) {
  std::error_code ignored;
  for (auto& entry : fs::recursive_directory_iterator(root, ignored))
    if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored))
      change_flags(entry.path().string(), 0, FS_IMMUTABLE_FL | FS_APPEND_FL);
  fs::remove_all(root, ignored);
}

struct Ran {
  bool held = false;    // the process held at the phase, and the hold's report says so
  std::string log;      // the phases it reached, one a line
  int status = -1;      // exit status, or 128 + the signal that ended it
  std::string err;      // its standard error
  std::string trouble;  // the harness's own
};

// The child's environment: knitbox as a user runs it, with the hold loaded.
std::vector<std::string> environment(const Row& row, const Paths& p) {
  std::vector<std::string> env = {
      "PATH=/usr/bin:/bin",
      "LC_ALL=C",
      "LD_PRELOAD=" HOLD_AT_PHASE,
      "HOLD_REPORT=" + p.control + "/report",
      "HOLD_GO=" + p.control + "/go",
      // The sanitizers' runtime would want to come first; their handlers of fault
      // signals and their leak check at the end are not the program's behaviour under
      // judgement, and they keep no core file; the release build has none of them.
      "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0:handle_segv=0:handle_sigbus=0:"
      "handle_sigfpe=0:handle_sigill=0:handle_abort=0:handle_sigtrap=0:disable_coredump=0",
  };
  if (!row.phase.start()) {
    env.push_back(std::string("HOLD_PHASE=") + row.phase.hold);
    if (row.phase.copy) env.push_back("HOLD_CALL=" + std::to_string(row.phase.copy));
  }
  return env;
}

// Waits for the process to stop or end, at most `limit`.
enum class Waited { Stopped, Ended, TimedOut };
Waited wait_for(pid_t pid, int& status, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const pid_t got = waitpid(pid, &status, WUNTRACED | WNOHANG);
    if (got == pid) return WIFSTOPPED(status) ? Waited::Stopped : Waited::Ended;
    if (Clock::now() > deadline) return Waited::TimedOut;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

Ran run_held(const Row& row, const Paths& p, const std::function<std::string()>& act_now) {
  Ran ran;
  testing_support::Spawn start;
  start.argv = {KNITBOX, "-r", "d.01"};
  start.env = environment(row, p);
  start.cwd = p.work;
  start.err_file = p.control + "/stderr";
  // Its own process group in the test's session: TSTP, TTIN and TTOU stop it (in an
  // orphaned group the kernel would drop them).
  start.own_group = true;
  const pid_t pid = testing_support::spawn(start);
  if (pid < 0) {
    ran.trouble = "posix_spawn failed";
    return ran;
  }
  int status = 0;
  bool ended = false;
  std::string act_trouble;
  if (!row.phase.start()) {
    const Waited w = wait_for(pid, status, std::chrono::seconds(20));
    ended = w == Waited::Ended;
    if (w == Waited::Stopped) {
      ran.held = read_file(p.control + "/report").find("hold " + row.phase.label() + "\n") !=
                 std::string::npos;
      if (!ran.held) ran.trouble = "stopped, but not by the hold";
    } else if (w == Waited::TimedOut) {
      ran.trouble = "neither held nor ended within 20 s";
    }
    if (w == Waited::Stopped && ran.held) {
      act_trouble = act_now();
      if (row.act == Act::Signal) {
        // The signal reaches it while it is still at the phase (the hold waits for the
        // go file); a stop by it is answered with CONT.
        kill(pid, SIGCONT);
        kill(pid, row.signal);
        if (kind_of(row.signal) == SignalKind::Stops) {
          int stopped = 0;
          if (wait_for(pid, stopped, std::chrono::milliseconds(1500)) == Waited::Ended) {
            ended = true;
            status = stopped;
          }
          kill(pid, SIGCONT);
        }
        write_file(p.control + "/go", "");
      } else {
        write_file(p.control + "/go", "");
        kill(pid, SIGCONT);
      }
    }
  } else {
    ran.held = true;  // nothing to hold: the change came before the program
  }
  // The end, letting go of any stop on the way (a signal that stopped it later).
  if (!ended) {
    write_file(p.control + "/go", "");
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      const Waited w = wait_for(pid, status, std::chrono::seconds(1));
      if (w == Waited::Ended) break;
      if (w == Waited::Stopped) kill(pid, SIGCONT);
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ran.trouble = "did not end within 30 s";
        break;
      }
    }
  }
  if (!act_trouble.empty()) ran.trouble = "the change could not be made: " + act_trouble;
  ran.status = WIFEXITED(status)     ? WEXITSTATUS(status)
               : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                     : -1;
  ran.err = read_file(start.err_file);
  ran.log = read_file(p.control + "/report");
  return ran;
}

// ---------------------------------------------------------------------------------
// The model: the outcomes the contract allows for a row, and the one it got.

struct Seen {
  const Row* row;
  const Ran* ran;
  Snap initial;                    // NAME before the program started
  Snap changed;                    // NAME once the other program had done its thing
  Snap final;                      // NAME after
  Snap link;                       // aside/link (the hard link), after
  std::vector<std::string> extra;  // names in NAME's folder beyond NAME and the pieces
  std::string pieces_changed;      // a piece or an aside file that was written
};

using Allowed =
    std::pair<std::string, std::function<std::string(const Seen&)>>;  // name, "" when it fits

std::string expect_status(const Seen& s, int status) {
  return s.ran->status == status
             ? ""
             : "status " + std::to_string(s.ran->status) + ", not " + std::to_string(status) + ";";
}

// The whole new file, with want's metadata, and the success's lines.
std::string restored_with(const Seen& s, const Snap& want) {
  std::string why = expect_status(s, 0);
  if (!s.final.exists || s.final.kind != 'f' || s.final.bytes != kNew)
    why += " NAME is " + describe(s.final) + ", not the new bytes;";
  else
    why += metadata_differences(s.final, want);
  if (!has_line(s.ran->err, "knitbox: FILE RESTORED") ||
      !has_line(s.ran->err, "knitbox: SIZE =" + std::to_string(kNew.size()) + " BYTES"))
    why += " no FILE RESTORED with the size;";
  return why;
}

// Refused: status 1, NAME as the other program left it, a last line that says why.
std::string refused(const Seen& s) {
  std::string why = expect_status(s, 1);
  if (!untouched(s.final, s.changed))
    why += " NAME is " + describe(s.final) + " where the other program left " +
           describe(s.changed) + ";";
  if (!says_why(s.ran->err)) why += " the last line says no why;";
  // A reason must not speak of a file kept where there is none (issue 44, list 1).
  if (!s.final.exists && last_line(s.ran->err).find("kept") != std::string::npos)
    why += " the last line speaks of a file kept, where NAME is gone;";
  return why;
}

// After the rename: the other program's change stands, the restore is a success.
std::string stands(const Seen& s) {
  std::string why = expect_status(s, 0);
  if (!untouched(s.final, s.changed))
    why += " NAME is " + describe(s.final) + " where the other program left " +
           describe(s.changed) + ";";
  return why;
}

// Stopped by signal n: NAME as it was.
std::string stopped_by(const Seen& s, int n, bool with_messages) {
  std::string why = expect_status(s, 128 + n);
  if (!untouched(s.final, s.initial))
    why += " NAME is " + describe(s.final) + " where it was " + describe(s.initial) + ";";
  if (with_messages && !has_line(s.ran->err, "knitbox: RESTORE STOPPED"))
    why += " no RESTORE STOPPED;";
  return why;
}

std::string too_late(const Seen& s, bool says_too_late) {
  std::string why = restored_with(s, s.initial);
  if (says_too_late && s.ran->err.find("too late") == std::string::npos)
    why += " the stop is not said to have come too late;";
  return why;
}

std::vector<Allowed> allowed_outcomes(const Row& row) {
  const Phase& ph = row.phase;
  const auto carried = Allowed{"the new file, carrying the change",
                               [](const Seen& s) { return restored_with(s, s.changed); }};
  const auto kept_initial = Allowed{"the new file, with NAME's metadata",
                                    [](const Seen& s) { return restored_with(s, s.initial); }};
  const auto refusal = Allowed{"refused, NAME as the other program left it", refused};
  const auto standing = Allowed{"restored, and the later change stands", stands};
  const auto as_new = Allowed{"the new file, as a new NAME gets it",
                              [](const Seen& s) { return restored_with(s, new_file_metadata()); }};
  switch (row.act) {
    case Act::None:
      return {kept_initial};
    case Act::Chmod:
    case Act::Chown:
    case Act::Chgrp:
    case Act::Setfacl:
    case Act::Setfattr:
    case Act::ChattrA:
    case Act::Lease:
      if (ph.after_rename()) return {standing};
      return {carried, refusal};
    case Act::ChattrI:
      if (ph.after_rename()) return {standing};
      return {refusal};  // an immutable NAME refuses the replacement
    case Act::RenameOver:
    case Act::CreateWhereNone:
    case Act::SwapLinkForFile:
      if (ph.after_rename()) return {standing};
      if (ph.start()) return {carried, refusal};  // it is simply NAME
      return {refusal};
    case Act::SwapLinkForLink:
      if (ph.after_rename()) return {standing};
      if (ph.start()) return {as_new, refusal};
      return {refusal};
    case Act::Delete:
      if (ph.after_rename()) return {standing};
      if (ph.start()) return {as_new};
      return {refusal, Allowed{"the new file where NAME was deleted", [](const Seen& s) {
                                 const std::string a = restored_with(s, s.initial);
                                 return a.empty() ? a : restored_with(s, new_file_metadata());
                               }}};
    case Act::HardLink: {
      // The old file's other links keep the old bytes; NAME is the new file.
      const bool after = ph.after_rename();
      return {Allowed{after ? "restored, and the link to the new file stands"
                            : "the new file; the link keeps the old",
                      [after](const Seen& s) {
                        Snap want = s.initial;
                        std::string why = after ? stands(s) : restored_with(s, want);
                        const bool link_ok =
                            after ? s.link.ino == s.final.ino
                                  : s.link.ino == s.initial.ino && s.link.bytes == kOld;
                        if (!link_ok) why += " the hard link is " + describe(s.link) + ";";
                        return why;
                      }}};
    }
    case Act::Signal:
      break;
  }
  const int n = row.signal;
  const auto stop = [n](bool messages) {
    return Allowed{"stopped by the signal, NAME as it was",
                   [n, messages](const Seen& s) { return stopped_by(s, n, messages); }};
  };
  const auto late = [](bool says) {
    return Allowed{"restored, the stop too late",
                   [says](const Seen& s) { return too_late(s, says); }};
  };
  switch (kind_of(n)) {
    case SignalKind::Ignored:
    case SignalKind::Stops:
      return {kept_initial};
    case SignalKind::Kill:
      if (ph.after_rename())
        return {Allowed{"killed, NAME the new file", [](const Seen& s) {
                          std::string why = expect_status(s, 128 + SIGKILL);
                          if (s.final.bytes != kNew) why += " NAME is " + describe(s.final) + ";";
                          return why;
                        }}};
      return {stop(false)};
    case SignalKind::StopRequest:
      if (ph.after_rename()) return {late(true)};
      if (ph.at_rename()) return {stop(true), late(true)};
      return {stop(true)};
    case SignalKind::Fault:
      if (ph.after_rename()) return {late(false)};
      if (ph.at_rename()) return {stop(false), late(false)};
      return {stop(false)};
    case SignalKind::ByDesign:
    case SignalKind::Libc:
      if (ph.after_rename()) return {late(false)};
      return {stop(false), late(false)};
  }
  return {};
}

// What every row must show whatever the outcome: nothing left in NAME's folder, no
// core file, the pieces and the other files never written.
std::string always(const Seen& s) {
  std::string why;
  for (const std::string& name : s.extra) {
    const bool tmp =
        name.rfind("knitbox-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
    const bool killed = s.row->act == Act::Signal && s.row->signal == SIGKILL;
    if (tmp && killed) continue;  // only kill -9 may leave it (DECISIONS)
    why += " " + name + " left in NAME's folder;";
  }
  why += s.pieces_changed;
  return why;
}

Verdict judge(const Row& row, const Seen& s) {
  Verdict v;
  const std::string every = always(s);
  std::string tried;
  bool fits = false;
  for (const auto& [name, check] : allowed_outcomes(row)) {
    const std::string why = check(s);
    if (why.empty()) {
      fits = true;
      break;
    }
    tried += "\n      not \"" + name + "\":" + why;
  }
  std::ostringstream out;
  out << "status " << s.ran->status << ", NAME " << describe(s.final) << ", last line \""
      << last_line(s.ran->err) << "\"";
  if (fits && every.empty()) {
    v.text = out.str();
    return v;
  }
  v.kind = Verdict::Fail;
  if (!every.empty()) out << "\n      and:" << every;
  if (!fits) out << tried;
  v.text = out.str();
  return v;
}

std::string reproduction(const std::vector<Place>& places, const Row& row) {
  std::ostringstream out;
  out << "on " << places[row.place].name << ": d.01 d.02 d.03 and NAME d as the row makes it; ";
  if (row.phase.start()) {
    out << act_name(row.act) << "; knitbox -r d.01";
  } else {
    out << "HOLD_PHASE=" << row.phase.hold;
    if (row.phase.copy) out << " HOLD_CALL=" << row.phase.copy;
    out << " LD_PRELOAD=hold_at_phase.so knitbox -r d.01 (it stops itself); "
        << (row.act == Act::Signal ? "kill -" + std::to_string(row.signal)
                                   : std::string(act_name(row.act)))
        << "; kill -CONT";
  }
  return out.str();
}

Verdict run_row(const Row& row, const std::string& row_root, const std::string& control) {
  Paths p{row_root, row_root + "/work", row_root + "/aside", control};
  fs::create_directory(p.root);
  fs::create_directory(p.control);
  prepare(row.act, p);
  Verdict v;
  LeaseHolder lease;
  Seen seen;
  seen.row = &row;
  seen.initial = snapshot(p.name());
  std::map<std::string, std::string> aside_before;
  for (const char* n : {"tgt", "elsewhere"}) aside_before[n] = read_file(p.aside + "/" + n);

  std::string act_trouble;
  const auto act_now = [&]() -> std::string {
    // A lease changes nothing a snapshot shows, and reading NAME would break it: NAME
    // is looked at before it is taken.
    if (row.act == Act::Lease) seen.changed = snapshot(p.name());
    const std::string why = interfere(row.act, p, lease);
    if (row.act != Act::Lease) seen.changed = snapshot(p.name());
    return why;
  };
  if (row.phase.start()) {
    act_trouble = act_now();
    if (!act_trouble.empty()) {
      release_folder(p.root);
      return {Verdict::Skip, "the change could not be made: " + act_trouble};
    }
  }
  const Ran ran = run_held(row, p, act_now);
  lease.end();
  seen.ran = &ran;
  if (row.act == Act::None || row.act == Act::Signal) seen.changed = seen.initial;
  seen.final = snapshot(p.name());
  seen.link = snapshot(p.aside + "/link");
  for (const std::string& name : testing_support::folder_names(p.work))
    if (name != "d" && name != "d.01" && name != "d.02" && name != "d.03")
      seen.extra.push_back(name);
  for (int i = 0; i < 3; ++i)
    if (read_file(p.work + "/" + kPieces[i]) != kPieceBytes[i])
      seen.pieces_changed += std::string(" ") + kPieces[i] + " was written;";
  for (const auto& [n, bytes] : aside_before)
    if (read_file(p.aside + "/" + n) != bytes)
      seen.pieces_changed += " " + n + " (a link's target) was written;";

  if (!ran.held && ran.trouble.empty()) {
    std::string path = ran.log;
    std::replace(path.begin(), path.end(), '\n', ' ');
    v = {Verdict::Skip, "the program never reached \"" + row.phase.label() +
                            "\" on this path (it went: " + path + "and ended with status " +
                            std::to_string(ran.status) + ")"};
  } else if (ran.trouble.rfind("the change could not be made", 0) == 0) {
    v = {Verdict::Skip, ran.trouble};
  } else if (!ran.trouble.empty()) {
    v = {Verdict::Fail, "the harness: " + ran.trouble + "; stderr: " + ran.err};
  } else {
    v = judge(row, seen);
  }
  release_folder(p.root);
  fs::remove_all(p.control);
  return v;
}

// ---------------------------------------------------------------------------------
// The table, generated.

std::uint32_t seed_of_run() {
  if (const char* s = std::getenv("JUDGE_SEED"))
    return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 45;
}

// Every change at every phase on every file system; every signal 1 to 64 at every phase
// once over the file systems (the pairs shuffled by the seed and dealt out), and the
// signals the issue names at their phases on each.
std::vector<Row> rows_for(std::size_t places, std::uint32_t seed) {
  std::vector<Row> rows;
  for (std::size_t f = 0; f < places; ++f) {
    for (Act act : kChanges)
      for (const Phase& ph : kChangePhases) rows.push_back({f, act, ph, 0});
    // Where there was no NAME the rename may fail first (RENAME_NOREPLACE, which FUSE
    // may not take) and come again: a file made at NAME before that second call.
    rows.push_back({f, Act::CreateWhereNone, Phase{"rename", 2}, 0});
  }
  std::vector<std::pair<int, Phase>> pairs;
  for (int n = 1; n <= 64; ++n)
    for (const Phase& ph : kPhases)
      if (!ph.start()) pairs.push_back({n, ph});
  std::mt19937 random(seed);
  std::shuffle(pairs.begin(), pairs.end(), random);
  std::vector<std::set<std::pair<int, std::string>>> taken(places);
  const auto add = [&](std::size_t f, int n, const Phase& ph) {
    if (taken[f].insert({n, ph.label()}).second) rows.push_back({f, Act::Signal, ph, n});
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) add(i % places, pairs[i].first, pairs[i].second);
  for (std::size_t f = 0; f < places; ++f)
    for (const Phase& ph : kPhases) {
      if (ph.start()) continue;
      add(f, 32, ph);
      add(f, 33, ph);
      if (std::strcmp(ph.hold, "copy") == 0 && ph.copy != 1) continue;
      if (std::strcmp(ph.hold, "create") == 0) continue;
      for (int n : {SIGQUIT, SIGKILL, SIGSEGV, SIGPIPE, SIGTERM, SIGXFSZ}) add(f, n, ph);
    }
  return rows;
}

TEST(KnitboxJudge, EveryPhaseEveryInterferenceOnEveryFileSystem) {
  const std::uint32_t seed = seed_of_run();
  std::cout << "[ JUDGE    ] seed " << seed << " (JUDGE_SEED=" << seed
            << " runs the same rows again)\n";
  const auto started = Clock::now();
  LeaseBreakTime lease_break_time;
  // What the program starts with: the umask a new NAME is judged by, and room for a
  // core file, so that one would show (the sanitizers' runtime in this test lowered
  // the limit for itself).
  umask(022);
  rlimit cores;
  getrlimit(RLIMIT_CORE, &cores);
  cores.rlim_cur = cores.rlim_max;
  setrlimit(RLIMIT_CORE, &cores);

  testing_support::Mounted tmpfs("tmpfs", "size=256m");
  testing_support::Mounted ext4("ext4", "-q -F");
  testing_support::Mounted xfs("xfs", "-q -f");
  testing_support::Mounted btrfs("btrfs", "-q -f");
  Bindfs bindfs;
  std::vector<Place> places = {
      {"tmpfs", tmpfs.reason().empty() ? tmpfs.mount_point() : "", tmpfs.reason()},
      {"ext4", ext4.reason().empty() ? ext4.mount_point() : "", ext4.reason()},
      {"XFS", xfs.reason().empty() ? xfs.mount_point() : "", xfs.reason()},
      {"btrfs", btrfs.reason().empty() ? btrfs.mount_point() : "", btrfs.reason()},
      {"bindfs (FUSE)", bindfs.reason().empty() ? bindfs.mount_point() : "", bindfs.reason()},
  };
  // Without root nothing mounts: the rows run in a temporary folder, and those that
  // need root (another owner, chattr +i) are skipped, each with its reason.
  TempDir unmounted;
  if (geteuid() != 0) places.push_back({"a temporary folder (not root)", unmounted.path(), ""});
  TempDir control;
  std::vector<Row> rows = rows_for(places.size(), seed);
  // JUDGE_ONLY=TEXT runs only the rows whose label holds TEXT ("ext4 | chmod 600"), and
  // says what each of them did: to reproduce one.
  const char* only = std::getenv("JUDGE_ONLY");
  if (only) {
    std::vector<Row> chosen;
    for (const Row& r : rows)
      if (row_label(places, r).find(only) != std::string::npos) chosen.push_back(r);
    rows = chosen;
  }
  std::vector<Verdict> verdicts(rows.size());

  // One worker per file system at a time, each going through its rows in order (so an
  // inode number freed by one row is there for the next, as the issue found it), three
  // at once (JUDGE_WORKERS).
  std::vector<std::vector<std::size_t>> by_place(places.size());
  for (std::size_t i = 0; i < rows.size(); ++i) by_place[rows[i].place].push_back(i);
  std::atomic<std::size_t> next_place{0};
  const auto work = [&]() {
    for (std::size_t f; (f = next_place++) < places.size();) {
      for (std::size_t i : by_place[f]) {
        if (places[f].root.empty()) {
          verdicts[i] = {Verdict::Skip, places[f].name + " is not here: " + places[f].reason};
          continue;
        }
        try {
          verdicts[i] = run_row(rows[i], places[f].root + "/r" + std::to_string(i),
                                control.path() + "/r" + std::to_string(i));
        } catch (const std::exception& e) {
          verdicts[i] = {Verdict::Fail, std::string("the harness: ") + e.what()};
        }
      }
    }
  };
  unsigned workers = 3;  // each row waits on its disk a good part of the time
  if (const char* w = std::getenv("JUDGE_WORKERS")) workers = std::max(1, std::atoi(w));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();

  // The failures, one message for each row and outcome, naming the file systems it
  // came on; the skipped rows, by reason, in one message.
  std::map<std::string, std::vector<std::string>> skipped;
  struct Failure {
    std::vector<std::string> places;
    std::string reproduction;
  };
  std::map<std::pair<std::string, std::string>, Failure> failures;  // (row without place, text)
  std::vector<std::pair<std::string, std::string>> failure_order;
  std::size_t passed = 0, failed = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Verdict& v = verdicts[i];
    if (v.kind == Verdict::Fail) {
      ++failed;
      const std::string label = row_label(places, rows[i]);
      const std::string row = label.substr(label.find(" | ") + 3);
      // Inode numbers differ from one file system to the next; the outcome does not.
      const std::string text = std::regex_replace(v.text, std::regex("inode [0-9]+, "), "");
      const auto key = std::make_pair(row, text);
      Failure& f = failures[key];
      if (f.places.empty()) {
        failure_order.push_back(key);
        f.reproduction = reproduction(places, rows[i]);
      }
      f.places.push_back(places[rows[i].place].name);
    }
    if (v.kind == Verdict::Pass) ++passed;
    if (only)
      std::cout << "[ ROW      ] " << row_label(places, rows[i]) << ": "
                << (v.kind == Verdict::Pass   ? "passed: "
                    : v.kind == Verdict::Skip ? "skipped: "
                                              : "failed: ")
                << v.text << "\n";
    if (v.kind == Verdict::Skip) skipped[v.text].push_back(row_label(places, rows[i]));
  }
  for (const auto& key : failure_order) {
    const Failure& f = failures[key];
    std::string on;
    for (const std::string& place : f.places) on += (on.empty() ? "" : ", ") + place;
    ADD_FAILURE() << "[" << on << "] " << key.first << ": " << key.second
                  << "\n    reproduction: " << f.reproduction;
  }
  std::ostringstream skips;
  std::size_t skipped_rows = 0;
  for (const auto& [reason, labels] : skipped) {
    skipped_rows += labels.size();
    skips << "\n  " << labels.size() << " row(s): " << reason << "\n    ";
    for (std::size_t k = 0; k < labels.size() && k < 4; ++k) skips << (k ? "; " : "") << labels[k];
    if (labels.size() > 4) skips << "; ...";
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::cout << "[ JUDGE    ] " << rows.size() << " rows: " << passed << " passed, " << failed
            << " failed, " << skipped_rows << " skipped (" << failures.size()
            << " failures told below, by row), in " << seconds << " s (seed " << seed << ")\n";
  if (skipped_rows)
    std::cout << "[ SKIPPED  ] rows skipped, each alone, with the reason:" << skips.str() << "\n";
  RecordProperty("seed", std::to_string(seed));
  RecordProperty("skipped_rows", std::to_string(skipped_rows));
}

}  // namespace
