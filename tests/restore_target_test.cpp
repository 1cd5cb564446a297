// NAME from its inspection to the rename over it: whatever would refuse the rename is
// found before any piece is copied; the new file has no name while it is written; a
// file another program puts at NAME meanwhile is left to it; a folder renamed meanwhile
// still gets the file; a restore killed at any instant leaves NAME old or whole.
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

// Each NAME here would refuse the final rename: the restore says so at once, with the
// usual pair of boxes; no piece is copied ("%s " progress is absent), NAME is as it was
// and nothing is left behind. root_rows: the rows only root can set up (chattr, a
// mount, other users' files), or the others.
void check_refusals(bool root_rows) {
  const struct {
    const char* name;
    bool needs_root;
    // Sets the case up in the folder; the base name to restore. Empty: not here.
    std::function<std::string(const std::string& folder)> setup;
    const char* user;  // setpriv's words; empty: the test's own user
  } kCases[] = {
      {"an empty base name", false,
       [](const std::string&) { return std::string(); }, ""},
      {"a base name that names a folder", false,
       [](const std::string& folder) {
         fs::create_directory(folder + "/sub");
         return folder + "/sub/";
       },
       ""},
      {"an append-only NAME", true,
       [](const std::string& folder) {
         return shell("chattr +a '" + folder + "/data'") ? folder + "/data" : "";
       },
       ""},
      {"an immutable NAME", true,
       [](const std::string& folder) {
         return shell("chattr +i '" + folder + "/data'") ? folder + "/data" : "";
       },
       ""},
      {"a NAME with a file mounted over it", true,
       [](const std::string& folder) {
         write_file(folder + "/other", "another file");
         return shell("mount --bind '" + folder + "/other' '" + folder + "/data'")
                    ? folder + "/data"
                    : "";
       },
       ""},
      {"a write-only NAME that is append-only", true,
       [](const std::string& folder) {
         chmod((folder + "/data").c_str(), 0200);
         return shell("chattr +a '" + folder + "/data'") ? folder + "/data" : "";
       },
       ""},
      {"a NAME in an append-only folder", true,
       [](const std::string& folder) {
         return shell("chattr +a '" + folder + "'") ? folder + "/data" : "";
       },
       ""},
      {"a write-only NAME with an attribute its owner may not read", true,
       [](const std::string& folder) {
         const std::string data = folder + "/data";
         if (!shell("setfattr -n user.note -v kept '" + data + "'") ||
             chown(data.c_str(), 65534, 65534) != 0 || chmod(data.c_str(), 0200) != 0)
           return std::string();
         return data;
       },
       "--reuid=65534 --regid=65534 --clear-groups"},
      {"another user's NAME in a sticky folder", true,
       [](const std::string& folder) {
         fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
         fs::permissions(folder + "/data", fs::perms::all);
         if (chown((folder + "/data").c_str(), 23456, 23456) != 0) return std::string();
         return folder + "/data";
       },
       "--reuid=65534 --regid=65534 --clear-groups"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root != root_rows) continue;
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    write_file(dir / "data", "old");
    const std::string base = c.setup(dir.path());
    if (base.empty() && c.needs_root) {
      ADD_FAILURE() << "could not set the case up here";
      continue;
    }
    for (const char* suffix : {".01", ".02"}) {
      // An empty name's pieces are ".01" and ".02" in the working folder.
      const std::string piece = (base.empty() ? dir.path() + "/" : base) + suffix;
      write_file(piece, suffix);
      fs::permissions(piece, fs::perms::all);
    }
    const auto before = file_state(dir / "data");
    const Strings names_before = folder_names(dir.path());
    // An empty name is relative to the working folder.
    auto o = knitjoin_as(c.user, base, dir.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "[message] outfile open error\n[message] " + base + "01\n[result] 1\n");
    EXPECT_TRUE(file_state(dir / "data") == before);
    EXPECT_EQ(folder_names(dir.path()), names_before);
    shell("umount '" + dir / "data" + "'");
    shell("chattr -a -i '" + dir / "data" + "' '" + dir.path() + "'");
  }
}

TEST(RestoreTarget, RefusalsComeBeforeAnyPieceIsCopied) { check_refusals(false); }

TEST(RestoreTarget, RefusalsThatOnlyRootCanSetUpComeBeforeAnyPieceIsCopied) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: chattr, mount and other users' files need root";
  check_refusals(true);
}

TEST(RestoreTarget, TheNewFileHasNoNameWhileItIsWritten) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  bool named_meanwhile = false;
  AtEachPiece look([&](const std::string&) { named_meanwhile |= temporary_left(dir.path()); });
  EXPECT_EQ(restore::restore_set(base, look).status, restore::Status::kRestored);
  EXPECT_FALSE(named_meanwhile);
  EXPECT_EQ(read_file(base), "onetwo");
}

// A file another program puts at NAME while the pieces are copied (its own renamed
// over NAME, or a new one where there was none) is that program's: the restore fails
// with a WRITE ERROR that says why, and leaves it.
TEST(RestoreTarget, ANameTakenByAnotherProgramMeanwhileIsLeftToIt) {
  const struct {
    const char* name;
    const char* old;  // NAME before; nullptr: none; "->": a link to a piece
    bool by_proc;
  } kCases[] = {
      {"an old NAME replaced by a rename", "old", true},
      {"an old NAME replaced, without /proc", "old", false},
      {"a NAME made where there was none", nullptr, true},
      {"a link at NAME replaced", "->", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    if (c.old && std::string(c.old) == "->") {
      write_file(dir / "elsewhere", "target");
      ASSERT_EQ(symlink("elsewhere", base.c_str()), 0);
    } else if (c.old) {
      write_file(base, c.old);
    }
    AtEachPiece other([&](const std::string& piece) {
      if (piece != base + ".02") return;
      write_file(dir / "theirs", "their bytes");
      std::rename((dir / "theirs").c_str(), base.c_str());
    });
    platform::faults::reset();
    if (!c.by_proc) platform::faults::fail(platform::faults::Step::kNoProc, 1);
    const restore::Outcome o = restore::restore_set(base, other);
    platform::faults::reset();
    EXPECT_EQ(o.status, restore::Status::kWriteError);
    EXPECT_EQ(o.cause.reason, platform::Reason::kReplacedMeanwhile);
    EXPECT_EQ(read_file(base), "their bytes");
    EXPECT_FALSE(temporary_left(dir.path()));
  }
}

TEST(RestoreTarget, AFolderRenamedMidRestoreGetsTheFileAndKeepsNothingElse) {
  // The window hands over an absolute path; the user renames its folder meanwhile.
  TempDir dir;
  fs::create_directory(dir / "photos");
  const std::string base = dir / "photos/data";
  write_file(base, "old");
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  AtEachPiece rename_folder([&](const std::string& piece) {
    if (piece == base + ".02") fs::rename(dir / "photos", dir / "renamed");
  });
  restore::Outcome o = restore::restore_set(base, rename_folder);
  EXPECT_EQ(o.status, restore::Status::kRestored);
  EXPECT_EQ(read_file(dir / "renamed/data"), "onetwo");
  EXPECT_EQ(folder_names(dir / "renamed"), (Strings{"data", "data.01", "data.02"}));
  EXPECT_EQ(folder_names(dir.path()), Strings{"renamed"});
}

// Kills restores at random instants of their copy: NAME is always the old file or the
// whole new one, and nothing is left beside it.
void kill_at_random_instants(const std::string& folder, const std::string& size) {
  const std::string dir = folder + "/knitrost-kill-" + std::to_string(getpid());
  fs::create_directory(dir);
  const std::string base = dir + "/data";
  auto sh = [&](const std::string& command) {
    return std::system(("cd '" + dir + "' && " + command).c_str()) == 0;
  };
  // Made and compared by the system's own tools, quicker than ours here.
  ASSERT_TRUE(sh("head -c " + size + " /dev/urandom > new && head -c 10M /dev/zero > old && "
                 "split -d -a 2 --numeric-suffixes=1 -n 8 new data."));
  auto spawn = [&] {
    pid_t pid = fork();
    if (pid == 0) {
      int null_out = open("/dev/null", O_WRONLY);
      dup2(null_out, STDOUT_FILENO);
      execl(KNITJOIN, KNITJOIN, base.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  // How long one whole restore takes here.
  ASSERT_TRUE(sh("cp old data"));
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(spawn(), &status, 0);
  auto whole = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(sh("cmp -s data new"));
  auto whole_us = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
  std::mt19937 random(20261216);
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(sh("cp old data"));
    pid_t pid = spawn();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole_us + 1)));
    kill(pid, round % 2 ? SIGKILL : SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_TRUE(sh("cmp -s data old || cmp -s data new"))
        << "round " << round << ": NAME holds " << fs::file_size(base) << " bytes";
    EXPECT_FALSE(temporary_left(dir)) << "round " << round;
  }
  fs::remove_all(dir);
}

TEST(RestoreTarget, KilledAtAnyInstantNameIsOldOrNewAndNothingIsLeft) {
  // tmpfs (where this machine has it), then ext4 and XFS where the test may mount them.
  if (fs::is_directory("/dev/shm")) kill_at_random_instants("/dev/shm", "256M");
  for (const char* type : {"ext4", "xfs"}) {
    Mounted disk(type, "-q");
    if (!disk.reason().empty()) {
      std::printf("%s left out: %s\n", type, disk.reason().c_str());
      continue;
    }
    SCOPED_TRACE(type);
    kill_at_random_instants(disk.mount_point(), "64M");
  }
}

// A link at NAME that another program swaps for its own file while the pieces are copied:
// on ext4 the new file may get the link's inode number, and the name then looks as it
// did. The link is held from the inspection on, so its number is no other file's.
TEST(RestoreTarget, ALinkSwappedForAnotherFileIsLeftToIt) {
  Mounted disk("ext4", "-q");
  if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::string base = disk.mount_point() + "/data";
    write_file(disk.mount_point() + "/target", "target");
    ASSERT_EQ(symlink("target", base.c_str()), 0);
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    AtEachPiece swap([&](const std::string& piece) {
      if (piece != base + ".02") return;
      fs::remove(base);
      write_file(base, "their bytes");
    });
    const restore::Outcome o = restore::restore_set(base, swap);
    EXPECT_EQ(o.status, restore::Status::kWriteError);
    EXPECT_EQ(o.cause.reason, platform::Reason::kReplacedMeanwhile);
    EXPECT_EQ(read_file(base), "their bytes");
    EXPECT_FALSE(temporary_left(disk.mount_point()));
    for (const char* name : {"data", "data.01", "data.02", "target"}) fs::remove(disk.mount_point() + "/" + name);
  }
}

// What another program changes of NAME while the pieces are copied is carried into the
// new NAME, never undone: its permission bits, an attribute, its owner.
TEST(RestoreTarget, AChangeToNameMeanwhileIsCarriedNotUndone) {
  const struct {
    const char* name;
    bool needs_root;
    const char* change;  // shell words on NAME (F)
    const char* shown;   // shell words whose output must be the same after the restore
  } kCases[] = {
      {"its mode", false, "chmod 600 F", "stat -c %a F"},
      {"an attribute", false, "setfattr -n user.note -v added F", "getfattr --only-values -n user.note F"},
      {"its owner", true, "chown 23456:23456 F", "stat -c %u:%g F"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && geteuid() != 0) {
      std::printf("left out, not root: %s\n", c.name);
      continue;
    }
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base, "old");
    ASSERT_EQ(chmod(base.c_str(), 0644), 0);
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    auto on_name = [&](std::string words) {
      for (std::size_t at; (at = words.find(" F")) != std::string::npos;) words.replace(at, 2, " '" + base + "'");
      return words;
    };
    std::string shown_then;
    AtEachPiece change([&](const std::string& piece) {
      if (piece != base + ".02") return;
      if (!shell(on_name(c.change))) return;
      shown_then = output_of(on_name(c.shown));
    });
    const restore::Outcome o = restore::restore_set(base, change);
    if (shown_then.empty()) {
      std::printf("left out, cannot be done here: %s\n", c.name);
      continue;
    }
    EXPECT_EQ(o.status, restore::Status::kRestored);
    EXPECT_EQ(read_file(base), "onetwo");
    EXPECT_EQ(output_of(on_name(c.shown)), shown_then);
  }
}

}  // namespace
