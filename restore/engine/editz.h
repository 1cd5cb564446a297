// Zero-padded decimal texts of fixed width: the piece numbers of knitbox.
#pragma once

#include <cstddef>
#include <string>

namespace restore {

// x rounded to 15 significant decimal digits, through its "%.15E" text; a sixteenth
// digit of 5 or more rounds away from zero. Removes the noise of binary fractions.
double round15(double x);

// x rounded to the nearest multiple of 10 to the power n, halves away from zero, after
// the 15-digit correction: roundx(-2, 1.005) is 1.01.
double roundx(int n, double x);

// The last width decimal digits of value rounded to a whole number, with zeros in
// front, without sign: EDITZ(2, 7) is "07", EDITZ(2, 123) is "23". Each call returns
// a text of its own that stays valid until the program ends. When no memory is left
// it shows "EDITZ ERROR MEMORY SHORTAGE\n" and returns the fixed text
// "MEMORY SHORTAGE" (text::kMemoryShortage itself). Widths outside 0..20 give as many digits as
// there are, at most 20 plus the number's own; infinite or not-a-number values give zeros.
const char* EDITZ(int width, double value);

// Where EDITZ's own message goes: the program's message box (the window's
// ShowMessage), or a line on standard error without a window, where it also goes
// until a program says otherwise.
using EditzMessage = void (*)(const std::string& text);
void set_editz_message(EditzMessage show);

// Where EDITZ takes its blocks from; tests swap it to make an allocation fail.
using EditzAllocator = void* (*)(std::size_t);
EditzAllocator set_editz_allocator(EditzAllocator allocate);

}  // namespace restore
