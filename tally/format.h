// printf's formatting into a string of whatever length the text takes: the report's
// lines, --check's findings, the notes on standard error. The compiler checks each
// call's arguments against its format.
#pragma once

#include <string>

namespace tally {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tally
