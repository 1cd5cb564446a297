#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "process/signals.h"

namespace platform::signals {
namespace {

constexpr int kMostCleanups = 4;
std::atomic<Cleanup> cleanups[kMostCleanups];
std::atomic<int> requested{0};
std::atomic<bool> taking{false};
std::atomic<bool> writes_fail{false};

// What handled each signal before: a fault goes on to it (a sanitizer's report).
struct sigaction previous[NSIG];

// What the system sends for a fault of the program's own; going on cannot answer it.
bool is_fault(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
      return true;
    default:
      return false;
  }
}

// Sent by another process (kill, sigqueue, tgkill), not raised by this one or by the
// system for something this one did. A key on the terminal is the terminal's.
bool sent_by_another(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
}

void run_cleanups() {
  for (std::atomic<Cleanup>& slot : cleanups)
    if (Cleanup cleanup = slot.load()) cleanup();
}

void pass_on(int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& before = previous[signal_number];
  if (before.sa_flags & SA_SIGINFO) return before.sa_sigaction(signal_number, info, context);
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) return before.sa_handler(signal_number);
  // Held off while this handler runs, it ends the process as soon as the handler returns.
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void on_signal(int signal_number, siginfo_t* info, void* context) {
  const bool another = sent_by_another(info);
  if ((signal_number == SIGPIPE || signal_number == SIGXFSZ) && !another && writes_fail.load())
    return;  // the write that met it fails, and says why
  if (taking.load() && !(is_fault(signal_number) && !another)) {
    int none = 0;
    requested.compare_exchange_strong(none, signal_number);
    return;
  }
  run_cleanups();
  pass_on(signal_number, info, context);
}

// The kernel's numbering from 32 up to the library's first real-time signal: what the C
// library keeps, and its own sigprocmask leaves out.
std::uint64_t library_set() {
  std::uint64_t set = 0;
  for (int signal_number = 32; signal_number < SIGRTMIN && signal_number <= 64; ++signal_number)
    set |= std::uint64_t{1} << (signal_number - 1);
  return set;
}

// The handlers are in place while anything needs them: a cleanup, the requests, failing
// writes. Taken away again when nothing does, so that a program's own handler set in
// between is not ours to keep; put in place once however many need them, so that the
// handler never takes itself for the one before.
std::mutex installing;
bool installed = false;
bool installed_for[NSIG];

bool needed() {
  if (taking.load() || writes_fail.load()) return true;
  for (const std::atomic<Cleanup>& slot : cleanups)
    if (slot.load()) return true;
  return false;
}

// Whether one of the library's numbers would end the process: it does by default, but
// the library puts a handler of its own on some once the process has run a thread. Asked
// of the kernel itself, since the library's sigaction will not tell.
bool library_signal_ends(int signal_number) {
  struct {
    void* handler;
    unsigned long flags;
    void* restorer;
    std::uint64_t mask;
  } action{};
  return syscall(SYS_rt_sigaction, signal_number, nullptr, &action, sizeof action.mask) == 0 &&
         action.handler == nullptr;  // SIG_DFL
}

void install() {
  const std::lock_guard<std::mutex> lock(installing);
  if (installed) return;
  installed = true;
  static const bool at_exit = std::atexit(run_cleanups) == 0;
  (void)at_exit;
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    // SIGKILL cannot be caught, and asking about the library's numbers fails.
    installed_for[signal_number] = signal_number != SIGKILL && ends_by_default(signal_number) &&
                                   sigaction(signal_number, nullptr, &previous[signal_number]) == 0 &&
                                   previous[signal_number].sa_handler != SIG_IGN &&
                                   sigaction(signal_number, &action, nullptr) == 0;
  }
}

void uninstall_if_unneeded() {
  const std::lock_guard<std::mutex> lock(installing);
  if (!installed || needed()) return;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (installed_for[signal_number]) sigaction(signal_number, &previous[signal_number], nullptr);
  installed = false;
}

}  // namespace

bool ends_by_default(int signal_number) {
  switch (signal_number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return false;
    default:
      return signal_number > 0 && signal_number <= 64;
  }
}

void add_cleanup(Cleanup cleanup) {
  install();
  for (std::atomic<Cleanup>& slot : cleanups) {
    Cleanup none = nullptr;
    if (slot.load() == cleanup || slot.compare_exchange_strong(none, cleanup)) return;
  }
  std::abort();  // more at once than the program was built for: a fault of ours
}

void remove_cleanup(Cleanup cleanup) {
  for (std::atomic<Cleanup>& slot : cleanups) {
    Cleanup mine = cleanup;
    slot.compare_exchange_strong(mine, nullptr);
  }
  uninstall_if_unneeded();
}

void take_requests() {
  taking = true;
  install();
  hold_library_signals();
}

int request() {
  if (const int signal_number = requested.load()) return signal_number;
  if (!taking.load()) return 0;
  if (const int held = library_signal_pending()) {
    int none = 0;
    requested.compare_exchange_strong(none, held);
  }
  return requested.load();
}

void hold_library_signals() {
  static const std::uint64_t set = library_set();
  if (set != 0) syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, nullptr, sizeof set);
}

int library_signal_pending() {
  static const std::uint64_t set = library_set();
  std::uint64_t pending = 0;
  if (set == 0 || syscall(SYS_rt_sigpending, &pending, sizeof pending) != 0) return 0;
  pending &= set;
  for (int signal_number = 32; signal_number <= 64; ++signal_number)
    if ((pending & (std::uint64_t{1} << (signal_number - 1))) && library_signal_ends(signal_number))
      return signal_number;
  return 0;
}

void end_by(int signal_number) {
  // Some defaults (SIGQUIT's) leave a core file in the working folder: a program that
  // stopped as asked makes no file of its own.
  const struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);  // fails, harmlessly, for 32 and 33
  // Let it through, through the system call itself, which also takes the library's own.
  const std::uint64_t only = std::uint64_t{1} << (signal_number - 1);
  syscall(SYS_tgkill, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), signal_number);
  syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &only, nullptr, sizeof only);
  std::_Exit(128 + signal_number);  // were it held off somehow, the status still says it
}

void let_writes_fail() {
  writes_fail = true;
  install();
}

void end_for_held_signal() {
  if (taking.load()) return;
  if (const int held = library_signal_pending()) {
    run_cleanups();
    end_by(held);
  }
}

}  // namespace platform::signals
