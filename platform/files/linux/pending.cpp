#include "files/linux/pending.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "process/signals.h"

namespace platform::detail {
namespace {

// More restores at once than a process runs: the window runs one, the command one
// after the other.
constexpr int kMostPending = 4;

struct Pending {
  std::atomic<bool> taken{false};  // by a restore, which may not have named its file yet
  std::atomic<int> folder{-1};     // set once the name is written: then the cleanup sees it
  char name[64];
};
Pending pending[kMostPending];

// Run from a signal handler or at exit: unlinkat alone.
void remove_pending() {
  for (Pending& p : pending) {
    const int folder = p.folder.exchange(-1);
    if (folder >= 0) unlinkat(folder, p.name, 0);
  }
}

}  // namespace

SignalsHeld::SignalsHeld() {
  signals::hold_library_signals();
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before_);
}

SignalsHeld::~SignalsHeld() {
  // Through the system call itself: the library's own would let its own numbers go with
  // the mask it sets, and one that came meanwhile would end the process there and then.
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &before_, nullptr, sizeof(std::uint64_t));
}

void PendingName::record(int folder, const std::string& name) {
  signals::add_cleanup(remove_pending);
  for (int slot = 0; slot < kMostPending; ++slot) {
    if (pending[slot].taken.exchange(true)) continue;
    std::snprintf(pending[slot].name, sizeof pending[slot].name, "%s", name.c_str());
    pending[slot].folder = folder;
    slot_ = slot;
    return;
  }
  std::abort();  // more restores at once than the program runs: a fault of ours
}

void PendingName::forget() {
  if (slot_ < 0) return;
  pending[slot_].folder = -1;
  pending[slot_].taken = false;
  slot_ = -1;
  for (const Pending& p : pending)
    if (p.taken.load()) return;
  signals::remove_cleanup(remove_pending);
}

}  // namespace platform::detail
