// A replaced NAME stays the user's file: its owner, group, whole mode, ACL, extended
// attributes and inode flags, given to the new file and compared after, or the restore
// is refused; a new NAME gets what any new file gets in its folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "files/faults_scripted.h"
#include "support/files.h"
#include "support/mounted.h"
#include "support/restore_checks.h"
#include "support/restore_run.h"
#include "support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AtEachPiece;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::knitjoin_as;
using testing_support::marks_shown;
using testing_support::Mounted;
using testing_support::output_of;
using testing_support::read_file;
using testing_support::shell;
using testing_support::stat_of;
using testing_support::TempDir;
using testing_support::temporary_left;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// The new NAME has the old one's owner, group and special bits, or the restore is
// refused before any piece is read: a user never takes over another user's file, never
// moves it out of its group, never drops its setgid bit.
TEST(RestoreKeeps, OwnerGroupAndSpecialBitsAreKeptOrTheRestoreIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const struct {
    const char* name;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    const char* user;  // setpriv's words; empty: root
    bool kept;         // false: refused, NAME as it was
  } kCases[] = {
      {"root keeps another's file theirs, setuid and setgid too", 23456, 777, 06755, "", true},
      {"root's own setuid program", 0, 0, 04755, "", true},
      {"a user's own file in a group of theirs, setgid", 12345, 777, 02775,
       "--reuid=12345 --regid=12345 --groups=777", true},
      {"a user's own file in their own group", 12345, 12345, 0640,
       "--reuid=12345 --regid=12345 --groups=777", true},
      {"another user's file, though in the user's group", 23456, 777, 0664,
       "--reuid=12345 --regid=12345 --groups=777", false},
      {"another user's private file in a shared folder", 23456, 777, 0600,
       "--reuid=12345 --regid=12345 --groups=777", false},
      {"a user's own file in a group they are not in", 12345, 23456, 0644,
       "--reuid=12345 --regid=12345 --clear-groups", false},
      {"a setgid file of a group they are not in", 12345, 23456, 02755,
       "--reuid=12345 --regid=12345 --clear-groups", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A setgid group folder: group 777 may make files in it, as anyone may replace
    // c's NAME.
    ASSERT_EQ(chown(dir.path().c_str(), 0, 777), 0);
    fs::permissions(dir.path(), fs::perms::all | fs::perms::set_gid);
    const std::string base = dir / "shared";
    write_file(base + ".01", "new bytes");
    fs::permissions(base + ".01", fs::perms::all);
    write_file(base, "old");
    ASSERT_EQ(chown(base.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(chmod(base.c_str(), c.mode), 0);
    const auto before = file_state(base);
    auto o = knitjoin_as(c.user, base);
    if (c.kept) {
      EXPECT_EQ(o.status, 0) << o.out << o.err;
      EXPECT_EQ(read_file(base), "new bytes");
    } else {
      EXPECT_EQ(o.out, "[message] outfile open error\n[message] " + base + "01\n[result] 1\n");
      EXPECT_TRUE(file_state(base) == before);
    }
    struct stat st = stat_of(base);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_FALSE(temporary_left(dir.path()));
  }
}

TEST(RestoreKeeps, AclAttributesAndFlagsOnXfs) {
  Mounted disk("xfs", "-q");
  if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
  const std::string base = disk.mount_point() + "/data";
  write_file(base + ".01", "new bytes");
  write_file(base, "old");
  const std::string name = "'" + base + "'";
  ASSERT_EQ(chmod(base.c_str(), 0640), 0);
  ASSERT_TRUE(shell("setfacl -m u:999:rw " + name));
  ASSERT_TRUE(shell("setfattr -n user.note -v kept " + name));
  ASSERT_TRUE(shell("chattr +d " + name));
  auto text_of = [&](const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " " + name + " 2>&1").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    return out;
  };
  const std::string acl = text_of("getfacl -cn");
  const std::string note = text_of("getfattr --only-values -n user.note");
  const std::string flags = text_of("lsattr -d").substr(0, 22);
  ASSERT_NE(acl.find("user:999:rw-"), std::string::npos) << acl;
  ASSERT_NE(flags.find('d'), std::string::npos) << flags;
  EXPECT_EQ(testing_support::run_restore(base).messages_and_result(),
            (Strings{"FILE RESTORED\nSIZE =9 BYTES", "result 0"}));
  EXPECT_EQ(read_file(base), "new bytes");
  EXPECT_EQ(text_of("getfacl -cn"), acl);
  EXPECT_EQ(text_of("getfattr --only-values -n user.note"), note);
  EXPECT_EQ(text_of("lsattr -d").substr(0, 22), flags);
  EXPECT_EQ(stat_of(base).st_mode & 07777, 0660u);  // the ACL's mask, as before
}

// Every inode flag a user or root sets, the project ID and XFS's hints come through:
// some can be given only to an empty file (no copy-on-write, the extent size hint), one
// only after the copy (synchronous writes). A user keeps those of a file of their own.
TEST(RestoreKeeps, InodeFlagsProjectIdAndHintsComeThrough) {
  const struct {
    const char* name;
    const char* type;
    const char* mkfs;
    const char* on_empty;  // run on the empty NAME (F) before its bytes are written
    const char* after;     // and after
    const char* user;      // setpriv's words; empty: root
  } kCases[] = {
      {"noatime, sync and nodump on XFS, with DAX and a project", "xfs", "-q", "",
       "chattr +A +S +d F && xfs_io -c 'chproj 42' -c 'chattr +x' F", ""},
      {"an extent size hint on XFS", "xfs", "-q", "xfs_io -c 'extsize 1m' F", "", ""},
      {"a project and DAX kept by the file's owner", "xfs", "-q", "",
       "xfs_io -c 'chproj 7' -c 'chattr +x' F && chown 12345:12345 F",
       "--reuid=12345 --regid=12345 --clear-groups"},
      {"no copy-on-write on btrfs", "btrfs", "-q", "chattr +C F", "", ""},
      {"compression on btrfs", "btrfs", "-q", "", "chattr +c F", ""},
      {"noatime, sync and nodump on ext4", "ext4", "-q", "", "chattr +A +S +d F", ""},
  };
  std::string left_out;  // the rows this machine cannot set up, and why
  int ran = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Mounted disk(c.type, c.mkfs);
    if (!disk.reason().empty()) {
      left_out += std::string("\n  ") + c.name + ": " + disk.reason();
      continue;
    }
    fs::permissions(disk.mount_point(), fs::perms::all);
    const std::string base = disk.mount_point() + "/data";
    write_file(base + ".01", "new bytes");
    fs::permissions(base + ".01", fs::perms::all);
    write_file(base, "");
    auto on = [&](const char* commands) {
      std::string command = commands;
      for (std::size_t at; (at = command.find(" F")) != std::string::npos;)
        command.replace(at, 2, " '" + base + "'");
      return command.empty() || shell(command);
    };
    ASSERT_TRUE(on(c.on_empty));
    {
      std::FILE* f = std::fopen(base.c_str(), "a");
      ASSERT_TRUE(f);
      std::fputs("old", f);
      std::fclose(f);
    }
    ASSERT_TRUE(on(c.after));
    const std::string before = marks_shown(base);
    auto o = knitjoin_as(c.user, base);
    EXPECT_EQ(o.out, base + ".01 [message] FILE RESTORED\nSIZE =9 BYTES\n[result] 0\n") << o.err;
    EXPECT_EQ(read_file(base), "new bytes");
    EXPECT_EQ(marks_shown(base), before);
    shell("chattr -S -A '" + base + "'");
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "no row could be set up here:" << left_out;
  if (!left_out.empty()) std::printf("rows left out:%s\n", left_out.c_str());
}

// What the compare after keeping is there for: with the ACL not given (and every other
// step done), the restore fails, and NAME keeps its ACL.
TEST(RestoreKeeps, AnAclThatDidNotComeThroughIsAWriteError) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new bytes");
  if (!shell("setfacl -m u:daemon:rw '" + base + "'")) GTEST_SKIP() << "no ACLs here";
  const std::string acl = output_of("getfacl -cn '" + base + "'");
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kGiveAcl, 1);
  AtEachPiece nothing([](const std::string&) {});
  const restore::Outcome o = restore::restore_set(base, nothing);
  platform::faults::reset();
  EXPECT_EQ(o.status, restore::Status::kWriteError);
  EXPECT_EQ(o.cause.reason, platform::Reason::kAclNotKept);
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(output_of("getfacl -cn '" + base + "'"), acl);
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

// A new NAME gets exactly what a plain open(O_CREAT, 0666) gives in its folder: the
// umask's bits, or, in a folder with a default ACL, that ACL and its mask.
TEST(RestoreKeeps, ANewNameGetsWhatAnyNewFileGetsThere) {
  const struct {
    const char* name;
    mode_t umask;
    const char* default_acl;  // setfacl -d -m's words; empty: none
  } kCases[] = {
      {"a strict umask", 077, ""},
      {"a usual umask", 022, ""},
      {"a default ACL that lets the group write", 077, "u::rw,g::rw,o::r,u:daemon:rw"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (*c.default_acl && !shell("setfacl -d -m " + std::string(c.default_acl) + " '" + dir.path() + "'"))
      GTEST_SKIP() << "no ACLs here";
    const std::string base = dir / "data";
    write_file(base + ".01", "new bytes");
    const mode_t before = umask(c.umask);
    const int probe = open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    AtEachPiece nothing([](const std::string&) {});
    const restore::Outcome o = restore::restore_set(base, nothing);
    umask(before);
    ASSERT_GE(probe, 0);
    close(probe);
    EXPECT_EQ(o.status, restore::Status::kRestored);
    EXPECT_EQ(stat_of(base).st_mode & 07777, stat_of(dir / "probe").st_mode & 07777);
    EXPECT_EQ(output_of("getfacl -c '" + base + "'"), output_of("getfacl -c '" + dir / "probe" + "'"));
  }
}

// A folder's default ACL gives a new file entries of its own; the replaced NAME keeps
// exactly the ACL it had (none), as cp -p leaves it, so no new reader gets in.
TEST(RestoreKeeps, AFoldersDefaultAclLetsNoNewReaderIn) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new bytes");
  ASSERT_EQ(chmod(base.c_str(), 0640), 0);
  if (!shell("setfacl -d -m u:daemon:rw '" + dir.path() + "'")) GTEST_SKIP() << "no ACLs here";
  EXPECT_EQ(testing_support::run_restore(base).messages_and_result(),
            (Strings{"FILE RESTORED\nSIZE =9 BYTES", "result 0"}));
  EXPECT_EQ(read_file(base), "new bytes");
  std::string acl;
  if (FILE* p = popen(("getfacl -cn '" + base + "' 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) acl += buffer;
    pclose(p);
  }
  EXPECT_EQ(acl, "user::rw-\ngroup::r--\nother::---\n\n");
  EXPECT_EQ(stat_of(base).st_mode & 07777, 0640u);
}

// Whatever the old NAME had that the new file lacks fails the restore: WRITE ERROR, the
// old NAME kept, nothing left behind.
TEST(RestoreKeeps, WhatCannotBeKeptIsAWriteErrorNeverASilentLoss) {
  // Each is given and then compared: with nothing given, the compare alone must find
  // what is missing, and say what.
  const struct {
    const char* name;
    const char* type;  // a file system to make; nullptr: the temporary folder
    const char* setup;  // shell words on NAME (F)
    platform::faults::Step not_given;
    platform::Reason reason;
  } kCases[] = {
      {"an extended attribute", nullptr, "setfattr -n user.note -v kept F", platform::faults::Step::kGiveMetadata,
       platform::Reason::kAttributesNotKept},
      {"noatime on ext4", "ext4", "chattr +A F", platform::faults::Step::kGiveFlags, platform::Reason::kFlagsNotKept},
      {"a project ID on XFS", "xfs", "xfs_io -c 'chproj 42' F", platform::faults::Step::kGiveFlags,
       platform::Reason::kFlagsNotKept},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::unique_ptr<Mounted> disk;
    std::string folder = dir.path();
    if (c.type) {
      disk = std::make_unique<Mounted>(c.type, "-q");
      if (!disk->reason().empty()) {
        std::printf("left out, %s: %s\n", c.name, disk->reason().c_str());
        continue;
      }
      folder = disk->mount_point();
    }
    const std::string base = folder + "/data";
    write_file(base, "old");
    write_file(base + ".01", "new bytes");
    std::string setup = c.setup;
    setup.replace(setup.find(" F"), 2, " '" + base + "'");
    if (!shell(setup)) {
      std::printf("left out, %s: cannot be set up here\n", c.name);
      continue;
    }
    platform::faults::reset();
    platform::faults::fail_always(c.not_given);
    AtEachPiece nothing([](const std::string&) {});
    const restore::Outcome o = restore::restore_set(base, nothing);
    platform::faults::reset();
    EXPECT_EQ(o.status, restore::Status::kWriteError);
    EXPECT_EQ(o.file, base);
    EXPECT_EQ(o.cause.reason, c.reason);
    EXPECT_EQ(read_file(base), "old");
    EXPECT_FALSE(temporary_left(folder));
  }
}

// Machines without /proc (a chroot, some containers): the new file is named from the
// start and reached by its path, and NAME keeps its ACL and attributes as anywhere.
TEST(RestoreKeeps, WithoutProcNameIsReplacedAndKeepsWhatItHad) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new bytes");
  ASSERT_EQ(chmod(base.c_str(), 0640), 0);
  const bool attributes = shell("setfattr -n user.note -v kept '" + base + "'");
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kNoProc, 1);
  AtEachPiece nothing([](const std::string&) {});
  const restore::Outcome o = restore::restore_set(base, nothing);
  platform::faults::reset();
  EXPECT_EQ(o.status, restore::Status::kRestored);
  EXPECT_EQ(read_file(base), "new bytes");
  EXPECT_EQ(stat_of(base).st_mode & 07777, 0640u);
  if (attributes) {
    EXPECT_TRUE(shell("getfattr -n user.note '" + base + "' | grep -q kept"));
  }
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));

  // And for real: the program in a mount namespace where /proc is an empty folder.
  write_file(base, "old");
  ASSERT_EQ(chmod(base.c_str(), 0640), 0);
  if (!shell("unshare --mount true 2>/dev/null")) GTEST_SKIP() << "no mount namespaces here";
  // (The sanitizers' leak check needs /proc and ends in error without it: the box says.)
  ASSERT_TRUE(shell("unshare --mount sh -c \"mount -t tmpfs none /proc && ! test -e /proc/self && "
                    "'" KNITJOIN "' '" + base + "'\" 2>/dev/null | grep -q 'FILE RESTORED'"));
  EXPECT_EQ(read_file(base), "new bytes");
  EXPECT_EQ(stat_of(base).st_mode & 07777, 0640u);
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

// A file system without permission bits (FAT through FUSE refuses fchmod): a new NAME
// gets what the file system shows, as `cat > NAME` would; an old NAME is replaced when
// the new file shows the mode it had, and is kept otherwise.
TEST(RestoreKeeps, AFileSystemWithoutPermissionsStillTakesTheFile) {
  const struct {
    const char* name;
    int old_mode;  // -1: no old NAME
    restore::Status status;
  } kCases[] = {
      {"a new NAME", -1, restore::Status::kRestored},
      {"an old NAME shown as every file is", 0600, restore::Status::kRestored},
      // Said as the mode, where a file system without ACLs could say it no other way.
      {"an old NAME whose mode the new file cannot take", 0644, restore::Status::kWriteError},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base + ".01", "new bytes");
    if (c.old_mode >= 0) {
      write_file(base, "old");
      ASSERT_EQ(chmod(base.c_str(), static_cast<mode_t>(c.old_mode)), 0);
    }
    // Neither the bits nor an ACL can be given there.
    platform::faults::reset();
    platform::faults::fail(platform::faults::Step::kNoPermissions, 1);
    platform::faults::fail(platform::faults::Step::kGiveMetadata, 1);
    AtEachPiece nothing([](const std::string&) {});
    const restore::Outcome o = restore::restore_set(base, nothing);
    platform::faults::reset();
    EXPECT_EQ(o.status, c.status) << c.name;
    if (c.status == restore::Status::kWriteError) {
      EXPECT_EQ(o.cause.reason, platform::Reason::kModeNotKept) << c.name;
    }
    EXPECT_EQ(read_file(base), c.status == restore::Status::kRestored ? "new bytes" : "old") << c.name;
    EXPECT_FALSE(temporary_left(dir.path())) << c.name;
  }
}

}  // namespace
