// What FILE (or a piece named in any other way) makes of a chosen piece, and what
// each outcome of a restore says: shared by the window and the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine.h"

namespace restore {

// The base name of a chosen piece: the path without its last three bytes, the dot and
// the two bytes of the number (any two bytes, even one double-byte character). None
// when the third byte from the end is no dot, or when the path is too long to keep.
std::optional<std::string> base_of_piece(const std::string& path);

// The texts of the two message boxes that refuse such a path: the refusal, then the
// path's last three bytes (the whole path when it is shorter).
std::vector<std::string> rejected_piece_texts(const std::string& path);

// The text of each message box that reports this outcome, one element per box, a
// box's lines separated by '\n'. A stopped restore reports as a failure of NAME.
std::vector<std::string> outcome_texts(const Outcome& outcome);

}  // namespace restore
