// The restore's own words in its message boxes, in code page 932 (here all of it
// ASCII): the outcome's words, the refusal of a chosen path, EDITZ's own message. Why a
// restore failed is said in reason_texts.h, in the user's language.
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

// EDITZ's own message when it gets no memory.
inline constexpr char kEditzMemoryShortage[] = "EDITZ ERROR MEMORY SHORTAGE\n";

}  // namespace restore::text
