// The named new file of a restore on a file system that cannot make one without a
// name (vfat, exfat): removed on every way out of the program but the hardest kill,
// every signal that ends a process among them, which then does what it would have done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/syscall.h>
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
#include "files/files.h"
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

TEST(RestorePending, ANamedNewFileGoesOnEveryWayOut) {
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

// Whether the C library put a handler of its own on one of its numbers (it does on some
// once the process has run a thread): then the number ends no process. The kernel says.
bool library_handles(int signal_number) {
  struct {
    void* handler;
    unsigned long flags;
    void* restorer;
    std::uint64_t mask;
  } action{};
  return syscall(SYS_rt_sigaction, signal_number, nullptr, &action, sizeof action.mask) == 0 &&
         action.handler != nullptr;
}

// The numbers the C library keeps for itself (32 and 33) end a process by default, and
// no handler may be set for them: held off while a named new file is pending, one that
// came then ends the process before the rename, NAME as it was and nothing left, as it
// would have at once. Where the library handles one, it ends nothing, and the restore
// is done.
TEST(RestorePending, TheLibrarysOwnSignalsLeaveNoNamedFile) {
  for (int signal_number = 32; signal_number < SIGRTMIN; ++signal_number) {
    SCOPED_TRACE(signal_number);
    const bool ends = !library_handles(signal_number);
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
    if (ends) {
      EXPECT_EXIT(restore_with_the_signal(), testing::KilledBySignal(signal_number), "");
    } else {
      EXPECT_EXIT(restore_with_the_signal(), testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
    EXPECT_EQ(read_file(base), ends ? "old" : "onetwo");
  }
}

TEST(RestorePending, ASignalGoesOnToTheProgramsOwnHandler) {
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

TEST(RestorePending, ASignalTheProcessWasToldToIgnoreStaysIgnored) {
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

// Two restores under way at once, each with its named new file: a signal that ends the
// process takes both away.
TEST(RestorePending, TwoNamedNewFilesPendingAtOnceBothGo) {
  TempDir one, two;
  for (const TempDir* dir : {&one, &two}) write_file(*dir / "data", "old");
  auto both_pending_then_the_end = [&] {
    platform::faults::reset();
    platform::faults::fail_always(platform::faults::Step::kAnonymousFile);
    platform::Target first = platform::Target::inspect(one / "data");
    platform::Target second = platform::Target::inspect(two / "data");
    if (!first.create().ok() || !second.create().ok()) std::_Exit(2);
    // Say what the folders hold just before the end, for the matcher below.
    for (const TempDir* dir : {&one, &two})
      for (const std::string& name : folder_names(dir->path())) std::fprintf(stderr, "%s\n", name.c_str());
    std::raise(SIGTERM);
    std::_Exit(0);
  };
  EXPECT_EXIT(both_pending_then_the_end(), testing::KilledBySignal(SIGTERM),
              "knitbox-[0-9a-f]{8}\\.tmp\n(.|\n)*knitbox-[0-9a-f]{8}\\.tmp");
  EXPECT_EQ(folder_names(one.path()), Strings{"data"});
  EXPECT_EQ(folder_names(two.path()), Strings{"data"});
}

}  // namespace
