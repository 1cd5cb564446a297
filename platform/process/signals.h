// The program's one answer to the signals that end a process. A program that writes the
// user's files must know what ends it: some of its work may not outlive it (a named
// new file beside NAME), and some of it must finish first (a rename under way). So
// every such signal comes here, and nowhere else:
// - a request from outside (Ctrl+C, kill, a closed terminal) goes to the program when
//   it takes requests (the restore then stops at its next step, cleans up and ends by
//   that signal itself); otherwise it ends the process at once;
// - a fault of the program's own (a bad address, abort()) always ends it, as a fault:
//   the one sent with kill by another process is a request like any other;
// - a closed pipe or a file-size limit met by the program's own write is no reason to
//   end: the write fails, and the program reports it;
// and before the process ends by a signal, the cleanups run, newest first, then the
// signal goes on to whatever handled it before (a sanitizer's report), or ends the
// process as its default does. A signal the process was started with ignored (nohup)
// stays ignored.
#pragma once

#include <cstdint>

namespace platform::signals {

// Whether the default action of the signal ends the process (SIGKILL and the C
// library's own numbers included). The one list of them in the program.
bool ends_by_default(int signal_number);

// Run in the signal handler, so async-signal-safe: remove a file, nothing more.
using Cleanup = void (*)();
// From here on cleanup runs before the process ends by a signal (or by exit()), until
// it is removed. At most a few at once.
void add_cleanup(Cleanup cleanup);
void remove_cleanup(Cleanup cleanup);

// From here on a signal sent to end the program is recorded instead, for the program to
// answer at its next step; request() gives the first one, or 0.
void take_requests();
int request();

// The numbers the C library keeps for itself (32 and 33 with glibc) end a process by
// default, and no handler may be set for them. Held off in this thread from the call
// on, for good: one that comes is then a request (request() tells it) where the program
// takes requests, and otherwise waits (end_by() lets it go).
void hold_library_signals();
// The first of them that came while held, or 0.
int library_signal_pending();
// Where the program takes no requests, one that came while held would have ended the
// process: it does now, the cleanups first. Called where ending leaves NAME as it was.
void end_for_held_signal();

// Ends the process by that signal with its default action, as if it had come and
// nothing had handled it, without a core file: for a program that answered a request
// to stop and has cleaned up. The cleanups do not run: there is nothing left to clean.
[[noreturn]] void end_by(int signal_number);

// A write that meets a closed pipe or the file-size limit fails (EPIPE, EFBIG) instead
// of ending the process.
void let_writes_fail();

}  // namespace platform::signals
