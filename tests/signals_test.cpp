// The program's one answer to the signals that end a process: what another process
// sends to end it is a request the program answers at its next step, a fault of its own
// still ends it as a fault, and its own write to a closed pipe only fails.
#include "process/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

namespace signals = platform::signals;

// Sends the signal from another process, as kill(1) does, and waits for it to be sent.
void sent_by_another(int signal_number) {
  const pid_t me = getpid();
  const pid_t sender = fork();
  if (sender == 0) _exit(kill(me, signal_number) == 0 ? 0 : 1);
  int status = 0;
  waitpid(sender, &status, 0);
}

TEST(Signals, WhatAnotherProcessSendsIsARequestEvenAFaults) {
  for (int signal_number : {SIGTERM, SIGSEGV, SIGABRT, SIGPIPE, SIGXFSZ, 32}) {
    SCOPED_TRACE(signal_number);
    EXPECT_EXIT(
        {
          signals::let_writes_fail();
          signals::take_requests();
          sent_by_another(signal_number);
          std::_Exit(signals::request());
        },
        testing::ExitedWithCode(signal_number), "");
  }
}

TEST(Signals, AFaultOfTheProgramsOwnStillEndsIt) {
  EXPECT_EXIT(
      {
        signals::take_requests();
        std::abort();
      },
      testing::KilledBySignal(SIGABRT), "");
}

TEST(Signals, TheProgramsOwnWriteToAClosedPipeFailsAndAsksNothing) {
  EXPECT_EXIT(
      {
        signals::let_writes_fail();
        signals::take_requests();
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(2);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        std::_Exit(failed && signals::request() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Signals, AnEndingSignalRunsTheCleanupsFirst) {
  static const char* mark = "cleaned up\n";
  EXPECT_EXIT(
      {
        signals::add_cleanup([] { (void)!write(STDERR_FILENO, mark, 11); });
        raise(SIGTERM);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "cleaned up");
}

}  // namespace
