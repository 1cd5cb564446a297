// The choice that FILE makes and EXEC restores.
#pragma once

#include "piece_name.h"

// The base name of the chosen piece, that EXEC restores; a zero-terminated path.
extern char inputfile[restore::kLongestPiecePath + 1];
// 1 while inputfile holds an accepted base name, else 0.
extern int inputdefined;
