// The texts of knitbox's command line, in code page 932 (here all of it ASCII). Each
// program shows its own help: knitbox on Linux on standard output, knitbox.exe in a
// message box (a window program has no console), knitboxc.exe on its console.
#pragma once

namespace restore::text {

// The first line when knitbox --restore finds no piece 01, then NAME.01.
inline constexpr char kNoFirstPiece[] = "NO FIRST PIECE";

// After a name that is no piece, or a set without its first piece: what a piece's name
// looks like.
inline constexpr char kPieceNameHint[] =
    "a piece is named NAME.01, NAME.02, ... (or NAME.00, ... by split -d)";

// After a restore's lines: NAME, and from how many pieces.
inline constexpr char kRestoredFrom[] = ": restored from %d pieces";
inline constexpr char kRestoredFromOne[] = ": restored from %d piece";

// A stop asked after NAME was replaced: declined, since NAME is whole and new.
inline constexpr char kStopTooLate[] = "the stop came too late: ";

inline constexpr char kVersion[] = "knitbox %s";

inline constexpr char kLinuxHelp[] =
    "Usage: knitbox [PIECE]\n"
    "       knitbox --restore PIECE...\n"
    "Puts NAME back together from its pieces NAME.01, NAME.02, ... as a divider wrote\n"
    "them (split -d -a 2 --numeric-suffixes=1 -b SIZE NAME NAME. writes the same).\n"
    "FILE picks any one piece, EXEC joins them into NAME, EXIT closes the window.\n"
    "PIECE, if given, is taken as if FILE had chosen it.\n"
    "\n"
    "  -r, --restore PIECE...  restore the set of each PIECE without a window: each\n"
    "                          message on standard error, prefixed 'knitbox: '\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "Exit status of --restore: 0 when every set was restored, 1 when any was not,\n"
    "2 for a usage error, 128+N when stopped by signal N (130 for Ctrl+C).\n"
    "See man knitbox.\n";

inline constexpr char kWindowsHelp[] =
    "Usage: knitbox [PIECE]\n"
    "Puts NAME back together from its pieces NAME.01, NAME.02, ... as a divider wrote\n"
    "them (split -d -a 2 --numeric-suffixes=1 -b SIZE NAME NAME. writes the same).\n"
    "FILE picks any one piece, EXEC joins them into NAME, EXIT closes the window.\n"
    "PIECE, if given, is taken as if FILE had chosen it.\n"
    "\n"
    "Without a window, in a command prompt: knitboxc --restore PIECE...\n"
    "(knitboxc.exe, in this program's folder; knitboxc --help says more).\n";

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

}  // namespace restore::text
