// What every knitbox program does before anything else, and how it answers a command
// line that asks for no restore and no window.
#pragma once

#include <string>

#include "options.h"

namespace restore {

// Standard streams guarded, failed writes reported, as many files as may be open.
void set_up_process();

// The text that answers --help (help), --version or a usage error (for program);
// empty for a request to restore or to show the window.
std::string answer_text(const Options& options, const char* help, const std::string& program);

// Writes that answer where a console program writes it: help and version on standard
// output, a usage error on standard error, each line of it prefixed. The exit status:
// 0, 2 for a usage error, 1 when the answer could not be written.
int answer_on_console(const Options& options, const std::string& answer);

}  // namespace restore
