// The restore engine: rebuilds NAME from its pieces NAME.01, NAME.02, ...
#pragma once

#include <cstdint>
#include <string>

namespace restore {

// Restores the base name held in inputfile. Gives 0 when the restore ran (also when
// there was no piece 01), 1 when it failed: the output could not be opened, or a
// piece could not be read, or the output not written or closed.
int joinpieces();

// The same for any base name; joinpieces() is restore_pieces(inputfile).
int restore_pieces(const std::string& base_name);

}  // namespace restore
