// Every text the restore itself says, in code page 932 (here all of it ASCII): the
// outcome's words, the refusal of a chosen path, EDITZ's own message.
#pragma once

namespace restore::text {

// A chosen path that names no piece.
inline constexpr char kInputInvalid[] = "INPUTFILE INVALID";

// The restore's outcome.
inline constexpr char kRestored[] = "FILE RESTORED\nSIZE =%llu BYTES";  // bytes restored
inline constexpr char kOutfileOpenError[] = "outfile open error";
// A failure is its word, the file it concerns and kNotRestored, on three lines.
inline constexpr char kSameFile[] = "SAME FILE";
inline constexpr char kReadError[] = "READ ERROR";
inline constexpr char kWriteError[] = "WRITE ERROR";
inline constexpr char kMemoryShortage[] = "MEMORY SHORTAGE";  // also what EDITZ returns then
inline constexpr char kNotRestored[] = "FILE NOT RESTORED";
// The first line when the user stopped the restore, NAME as it was.
inline constexpr char kStopped[] = "RESTORE STOPPED";

// Why a piece could not be read, where the system gave no words for it: the command
// says them after the design's lines.
inline constexpr char kMissingBeforeLater[] = "missing, while later pieces are there";
inline constexpr char kPieceCutShort[] = "shorter than when it was checked";

// EDITZ's own message when it gets no memory.
inline constexpr char kEditzMemoryShortage[] = "EDITZ ERROR MEMORY SHORTAGE\n";

}  // namespace restore::text
