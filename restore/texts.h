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

// EDITZ's own message when it gets no memory.
inline constexpr char kEditzMemoryShortage[] = "EDITZ ERROR MEMORY SHORTAGE\n";

}  // namespace restore::text
