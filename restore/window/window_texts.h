// The window's own texts, in code page 932 (here all of it ASCII).
#pragma once

namespace restore::text {

inline constexpr char kTitle[] = "knitbox";  // the message boxes' caption
inline constexpr char kInputNotDefined[] = "Input File not defined!";

}  // namespace restore::text
