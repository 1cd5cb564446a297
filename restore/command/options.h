// What a command line asks of knitbox or knitboxc: one reading for every program, so
// that an option means the same wherever it is given.
#pragma once

#include <string>
#include <vector>

namespace restore {

enum class Request {
  kWindow,      // the window, with the piece to take first if one is given
  kRestore,     // restore the set of each piece, without a window
  kHelp,        // -h, --help
  kVersion,     // --version
  kUsageError,  // nothing is done; error says why
};

struct Options {
  Request request = Request::kWindow;
  std::vector<std::string> pieces;  // kWindow: none or one; kRestore: one or more
  std::string error;                // kUsageError: what is wrong, one line
};

// arguments: the command line after the program's name. restore_only: the program
// only restores (knitboxc), so --restore may be left out. An argument beginning with
// '-' that is no option of ours is a usage error, also in the forms --opt=value and
// abbreviations, never a piece: "--" ends the options, for a piece whose name begins
// with '-'.
Options parse_options(const std::vector<std::string>& arguments, bool restore_only);

// The usage error's lines: what is wrong, then where help is, for program.
std::string usage_text(const Options& options, const std::string& program);

}  // namespace restore
