// A replaced NAME stays the user's file: its owner, group, special bits, ACL, extended
// attributes and flags, as far as the system lets the user keep them. Whatever would
// refuse the new file's rename is found before any piece is copied, and no temporary
// file is ever left behind: not on a kill, not when NAME's folder is renamed meanwhile.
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
#include "support/restore_run.h"
#include "support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::Mounted;
using testing_support::read_file;
using testing_support::shell;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// The driver as another user: setpriv's words for uid, gid and groups.
testing_support::Outcome knitjoin_as(const std::string& user, const std::string& base,
                                     const std::string& cwd = "") {
  std::vector<std::string> argv = {KNITJOIN, base};
  if (!user.empty()) {
    std::vector<std::string> who = {"/usr/bin/setpriv"};
    std::string word;
    for (char ch : user + " ") {
      if (ch != ' ') {
        word += ch;
      } else if (!word.empty()) {
        who.push_back(word);
        word.clear();
      }
    }
    argv.insert(argv.begin(), who.begin(), who.end());
  }
  testing_support::Launch launch(argv);
  launch.with_terminal = false;
  launch.cwd = cwd;
  return testing_support::run(launch);
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

bool temporary_left(const std::string& folder) {
  for (const std::string& name : folder_names(folder))
    if (name.rfind("knitbox-", 0) == 0) return true;
  return false;
}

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

TEST(RestoreKeeps, RefusalsComeBeforeAnyPieceIsCopied) { check_refusals(false); }

TEST(RestoreKeeps, RefusalsThatOnlyRootCanSetUpComeBeforeAnyPieceIsCopied) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: chattr, mount and other users' files need root";
  check_refusals(true);
}

// Calls back as each piece's copy starts.
class AtEachPiece : public restore::Progress {
 public:
  explicit AtEachPiece(std::function<void(const std::string&)> call) : call_(std::move(call)) {}
  void begin(std::uint64_t) override {}
  void piece(const std::string& name) override { call_(name); }
  void copied(std::uint64_t) override {}

 private:
  std::function<void(const std::string&)> call_;
};

TEST(RestoreKeeps, TheNewFileHasNoNameWhileItIsWritten) {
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

// Where the file system cannot make a file without a name (vfat, exfat), the new file
// has one from the start; every way out of the program but SIGKILL removes it: each
// signal whose default ends the process, and exit() called from anywhere (as a window
// toolkit calls it when its display goes away).
// Whether a signal's default action ends a process, found out the way the system
// does it: a child raises it with the default action and is seen ended or not.
bool default_ends_a_process(int signal_number) {
  struct sigaction query {};
  if (signal_number == SIGKILL || sigaction(signal_number, nullptr, &query) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}

TEST(RestoreKeeps, ANamedNewFileGoesOnEveryWayOut) {
  // Every signal whose default ends the process, the real-time ones too, and exit():
  // the named new file goes, and the signal then does what it did before the restore,
  // be it the default end or the handler that was there (under the sanitizers, theirs).
  struct Way {
    std::string name;
    std::function<void()> end;
    std::function<bool(int)> matches;
  };
  std::vector<Way> ways;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!default_ends_a_process(signal_number)) continue;
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    const bool handler_before = (before.sa_flags & SA_SIGINFO) || before.sa_handler != SIG_DFL;
    std::function<bool(int)> matches = testing::KilledBySignal(signal_number);
    if (handler_before) matches = [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
    ways.push_back({std::to_string(signal_number) + " " + strsignal(signal_number),
                    [signal_number] { std::raise(signal_number); }, matches});
  }
  ASSERT_GE(ways.size(), 50u) << "the real-time signals are among them";
  ways.push_back({"exit()", [] { std::exit(3); }, testing::ExitedWithCode(3)});
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base, "old");
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    auto restore_until_the_end = [&] {
      platform::faults::reset();
      platform::faults::fail(platform::faults::Step::kAnonymousFile, 1);
      AtEachPiece end([&](const std::string& piece) {
        if (piece != base + ".02") return;
        // Say what the folder holds just before the end, for the matcher below.
        for (const std::string& name : folder_names(dir.path())) std::fprintf(stderr, "%s\n", name.c_str());
        way.end();
      });
      restore::restore_set(base, end);
      std::_Exit(0);
    };
    EXPECT_EXIT(restore_until_the_end(), way.matches, "knitbox-[0-9a-f]{8}\\.tmp");
    EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
    EXPECT_EQ(read_file(base), "old");
  }
}

// The numbers the C library keeps for itself (32 and 33) end a process by default, and
// no handler may be set for them: held off while a named new file is pending, one that
// came then ends the process only once the file is in place, and nothing is left.
TEST(RestoreKeeps, TheLibrarysOwnSignalsLeaveNoNamedFile) {
  for (int signal_number = 32; signal_number < SIGRTMIN; ++signal_number) {
    SCOPED_TRACE(signal_number);
    // Once a process has run a second thread (the window's restore runs on one, and
    // this binary runs window tests), glibc keeps a handler of its own on 33: it ends
    // nothing then, and there is nothing to leave behind.
    const pid_t child = fork();
    if (child == 0) {
      kill(getpid(), signal_number);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) continue;
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base, "old");
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    auto restore_with_the_signal = [&] {
      platform::faults::reset();
      platform::faults::fail(platform::faults::Step::kAnonymousFile, 1);
      AtEachPiece signal_at_the_second([&](const std::string& piece) {
        if (piece == base + ".02") kill(getpid(), signal_number);
      });
      restore::restore_set(base, signal_at_the_second);
      std::_Exit(0);
    };
    EXPECT_EXIT(restore_with_the_signal(), testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
    EXPECT_EQ(read_file(base), "onetwo");
  }
}

TEST(RestoreKeeps, ASignalGoesOnToTheProgramsOwnHandler) {
  // A handler the program set is not skipped while a named new file is pending: it
  // gets the signal, after the file is gone, and the restore fails with NAME as it was.
  static volatile sig_atomic_t got = 0;
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  struct sigaction own {}, before {};
  own.sa_handler = [](int) { got = 1; };
  sigemptyset(&own.sa_mask);
  sigaction(SIGUSR1, &own, &before);
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kAnonymousFile, 1);
  AtEachPiece signal_at_the_second([&](const std::string& piece) {
    if (piece == base + ".02") std::raise(SIGUSR1);
  });
  const restore::Outcome o = restore::restore_set(base, signal_at_the_second);
  platform::faults::reset();
  struct sigaction after {};
  sigaction(SIGUSR1, &before, &after);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(after.sa_handler, own.sa_handler) << "the program's handler is back in place";
  EXPECT_EQ(o.status, restore::Status::kWriteError);
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
}

TEST(RestoreKeeps, ASignalTheProcessWasToldToIgnoreStaysIgnored) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kAnonymousFile, 1);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  AtEachPiece hang_up([&](const std::string&) { std::raise(SIGHUP); });
  EXPECT_EQ(restore::restore_set(base, hang_up).status, restore::Status::kRestored);
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &before, nullptr);
  platform::faults::reset();
  EXPECT_EQ(read_file(base), "onetwo");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
}

TEST(RestoreKeeps, AFolderRenamedMidRestoreGetsTheFileAndKeepsNothingElse) {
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

TEST(RestoreKeeps, KilledAtAnyInstantNameIsOldOrNewAndNothingIsLeft) {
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

// The output of a shell command, its errors too.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// What lsattr and xfs_io show of a file's flags, project ID and extent size hints.
std::string marks_shown(const std::string& path) {
  std::string shown = output_of("lsattr '" + path + "'");
  shown = shown.substr(0, shown.find(' '));
  for (const char* line : {"fsxattr.projid", "fsxattr.extsize", "fsxattr.cowextsize"}) {
    const std::string all = output_of("xfs_io -r -c stat '" + path + "'");
    const std::size_t at = all.find(line);
    if (at != std::string::npos) shown += " " + all.substr(at, all.find('\n', at) - at);
  }
  return shown;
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
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Mounted disk(c.type, c.mkfs);
    if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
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
  }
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
  EXPECT_NE(o.reason.find("ACL"), std::string::npos) << o.reason;
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(output_of("getfacl -cn '" + base + "'"), acl);
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

// A file another program puts at NAME while the pieces are copied (its own renamed
// over NAME, or a new one where there was none) is that program's: the restore fails
// with a WRITE ERROR that says why, and leaves it.
TEST(RestoreKeeps, ANameTakenByAnotherProgramMeanwhileIsLeftToIt) {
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
    EXPECT_NE(o.reason.find("another program"), std::string::npos) << o.reason;
    EXPECT_EQ(read_file(base), "their bytes");
    EXPECT_FALSE(temporary_left(dir.path()));
  }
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
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new bytes");
  if (!shell("setfattr -n user.note -v kept '" + base + "'")) GTEST_SKIP() << "no attributes here";
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kGiveMetadata, 1);
  AtEachPiece nothing([](const std::string&) {});
  const restore::Outcome o = restore::restore_set(base, nothing);
  platform::faults::reset();
  EXPECT_EQ(o.status, restore::Status::kWriteError);
  EXPECT_EQ(o.file, base);
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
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
    EXPECT_EQ(read_file(base), c.status == restore::Status::kRestored ? "new bytes" : "old") << c.name;
    EXPECT_FALSE(temporary_left(dir.path())) << c.name;
  }
}

}  // namespace
