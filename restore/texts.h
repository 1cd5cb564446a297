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

// knitbox --help and --version: on standard output, or in a message box on Windows,
// where a window program has none.
inline constexpr char kHelp[] =
    "Usage: knitbox [PIECE]\n"
    "Puts NAME back together from its pieces NAME.01, NAME.02, ... as a divider wrote\n"
    "them (split -d -a 2 --numeric-suffixes=1 -b SIZE NAME NAME. writes the same).\n"
    "FILE picks any one piece, EXEC joins them into NAME, EXIT closes the window.\n"
    "PIECE, if given, is taken as if FILE had chosen it. See man knitbox.\n";
inline constexpr char kVersion[] = "knitbox %s";

// EDITZ's own message when it gets no memory.
inline constexpr char kEditzMemoryShortage[] = "EDITZ ERROR MEMORY SHORTAGE\n";

}  // namespace restore::text
