// Messages to the user's console, apart from the results on standard output.
#pragma once

namespace tally {

// Formats like printf and writes the text to the console device, opened for this one
// message and closed after it. Gives 0 when written; when the process has no console,
// writes "DISPLAY: console open error\n" to standard output instead, the text itself to
// standard error (with a line feed where it has none), and gives 1.
int conmsg(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tally
