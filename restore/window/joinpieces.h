// The restore as the window gives it: the engine's outcome shown in message boxes,
// its progress in the window's title and as each piece's name on standard output.
#pragma once

#include <string>

namespace restore {

// Restores the base name held in inputfile. Gives 0 when the restore ran (also when
// there was no piece 01), 1 when it failed; every failure has shown its message box.
int joinpieces();

// The same for any base name; joinpieces() is restore_pieces(inputfile).
int restore_pieces(const std::string& base_name);

}  // namespace restore
