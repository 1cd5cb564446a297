// What each outcome of a restore says, for the window's message boxes and the
// command's lines alike.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

namespace restore {

// The text of each message box that reports this outcome, one element per box, a
// box's lines separated by '\n'. A stopped restore reports as a failure of NAME.
std::vector<std::string> outcome_texts(const Outcome& outcome);

}  // namespace restore
