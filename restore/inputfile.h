// The choice that FILE makes and EXEC restores.
#pragma once

// The base name of the chosen piece, that EXEC restores; a zero-terminated path.
extern char inputfile[10200];
// 1 while inputfile holds an accepted base name, else 0.
extern int inputdefined;
