// The window's decisions, as plain code that tests call directly: how a designer's
// pixel scales to the screen (both backends); and what Windows decides for itself but
// FLTK leaves to us: how a message box's text wraps, where the file-open dialog
// starts, which file a drop names, and how small a label's face must be to keep
// within the designer's width.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

// The designer laid the form out at this density.
constexpr int kDesignDpi = 96;

// A designer's length at the screen's density, rounded to the nearest pixel (halves
// away from zero, as Windows' MulDiv). A density that cannot be real is taken as the
// designer's.
int ScaleToDpi(int value, int dpi);

// A message's text as lines that are each at most max_width wide by width_of: the
// text's own line ends are kept, a longer line breaks after its last blank that
// fits, and a run without a blank (a path) breaks between two characters. Bytes of
// one UTF-8 character, or of one code page 932 character when cp932 is set, stay
// together. Every line holds at least one character, however narrow max_width is.
std::vector<std::string> WrapText(const std::string& text, int max_width,
                                  const std::function<int(const std::string&)>& width_of,
                                  bool cp932 = false);

// Where the file-open dialog starts: a folder to open, and a file name in it to
// preselect (either may be empty: the dialog's own choice).
struct DialogStart {
  std::string folder;
  std::string file;
};

// The last confirmed path's folder with the path's file preselected, or, before
// anything was confirmed, the working folder. A toolkit that keeps paths in buffers
// of limit bytes is never handed one it cannot hold: the file is left out when the
// whole path does not fit, and the folder too when it alone does not.
DialogStart PlanOpenDialog(const std::string& last_confirmed, const std::string& working_folder,
                           std::size_t limit);

// The local file a drag and drop names: the first file:// address of a text/uri-list
// (percent escapes decoded, bytes as they are), or a plain absolute path. Nothing
// for a remote address or an empty list.
std::optional<std::string> FileFromDrop(const std::string& dropped);

// The largest font size, at most size and at least 1, at which width_at(size) keeps
// within width. A stand-in face wider than the designer's would push a label into
// the control beside it.
int FitFontSize(int size, int width, const std::function<int(int)>& width_at);

}  // namespace vcl
