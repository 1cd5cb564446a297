// Every text that knitbox shows, in code page 932 (here all of it ASCII).
#pragma once

namespace restore::text {

inline constexpr char kTitle[] = "knitbox";  // the message boxes' caption

// The window's own messages.
inline constexpr char kInputInvalid[] = "INPUTFILE INVALID";
inline constexpr char kInputNotDefined[] = "Input File not defined!";

// The restore's outcome.
inline constexpr char kRestored[] = "FILE RESTORED\nSIZE =%llu BYTES";  // bytes restored
inline constexpr char kOutfileOpenError[] = "outfile open error";
// A failure is its word, the file it concerns and kNotRestored, on three lines.
inline constexpr char kSameFile[] = "SAME FILE";
inline constexpr char kReadError[] = "READ ERROR";
inline constexpr char kWriteError[] = "WRITE ERROR";
inline constexpr char kMemoryShortage[] = "MEMORY SHORTAGE";  // also what EDITZ returns then
inline constexpr char kNotRestored[] = "FILE NOT RESTORED";
// The first line when the user stopped the restore (Escape), NAME as it was.
inline constexpr char kStopped[] = "RESTORE STOPPED";
// The first line when knitbox --restore finds no piece 01, then NAME.01.
inline constexpr char kNoFirstPiece[] = "NO FIRST PIECE";

// knitbox --help and --version: on standard output, or in a message box on Windows,
// where a window program has none.
inline constexpr char kHelp[] =
    "Usage: knitbox [PIECE]\n"
#ifndef _WIN32
    "       knitbox --restore PIECE...\n"
#endif
    "Puts NAME back together from its pieces NAME.01, NAME.02, ... as a divider wrote\n"
    "them (split -d -a 2 --numeric-suffixes=1 -b SIZE NAME NAME. writes the same).\n"
    "FILE picks any one piece, EXEC joins them into NAME, EXIT closes the window.\n"
    "PIECE, if given, is taken as if FILE had chosen it.\n"
    "\n"
#ifdef _WIN32
    "Without a window, in a command prompt: knitboxc --restore PIECE...\n"
    "(knitboxc.exe, in this program's folder; knitboxc --help says more).\n";
#else
    "  -r, --restore PIECE...  restore the set of each PIECE without a window: each\n"
    "                          message on standard error, prefixed 'knitbox: '\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "Exit status of --restore: 0 when every set was restored, 1 when any was not,\n"
    "2 for a usage error, 130/143/129 when stopped by Ctrl+C, SIGTERM or SIGHUP.\n"
    "See man knitbox.\n";
#endif
inline constexpr char kVersion[] = "knitbox %s";
inline constexpr char kConsoleHelp[] =
    "Usage: knitboxc [--restore] PIECE...\n"
    "Restores the set of each PIECE as knitbox.exe's EXEC does, without a window:\n"
    "NAME from NAME.01, NAME.02, ... Each piece's name is written to standard output\n"
    "as it is copied, each message to standard error, prefixed 'knitbox: '.\n"
    "\n"
    "Exit status: 0 when every set was restored, 1 when any was not, 2 for a usage\n"
    "error, 130 when stopped by Ctrl+C (the set under way is left as it was).\n";
// knitbox.exe --restore: the restore without a window is the console program's.
inline constexpr char kUseConsoleProgram[] =
    "knitbox --restore runs in a command prompt as knitboxc.exe:";

// EDITZ's own message when it gets no memory.
inline constexpr char kEditzMemoryShortage[] = "EDITZ ERROR MEMORY SHORTAGE\n";

}  // namespace restore::text
