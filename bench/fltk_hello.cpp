// The floor for a window from FLTK: a window with one label, nothing else.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

int main(int argc, char** argv) {
  Fl_Window window(340, 180, "hello");
  Fl_Box box(20, 40, 300, 100, "Hello, World!");
  window.end();
  window.show(argc, argv);
  return Fl::run();
}
