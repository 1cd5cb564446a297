// knitbox's window as a program: on Linux a module of its own, loaded only when the
// window is wanted, so that knitbox --restore starts without FLTK, X and fontconfig.
#pragma once

// Runs the window until the user closes it; piece: a path the program was started
// with (a desktop's "open with", a file dropped on the program's icon), or nullptr.
// Gives the program's exit status.
extern "C" int knitbox_window(const char* piece);
