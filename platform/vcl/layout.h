// The window's decisions, as plain code that tests call directly: how a designer's
// pixel scales to the screen, and where a window must move to stay on it (both
// backends); and what Windows decides for itself but FLTK leaves to us: how a message
// box's text wraps and how large the box is, where the file-open dialog starts, which
// file a drop names, how small a label's face must be to keep within the designer's
// width, and which file names are shown converted from code page 932.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A rectangle of the form, in the designer's pixels.
struct Box {
  int left, top, width, height;
};

// How wide a label may be drawn before it reaches the next control to its right on the
// same rows (less a gap of 4 pixels), or the form's right edge: a stand-in face may
// draw its caption wider than the designer's, and only what it would run into counts.
int LabelRoom(const Box& label, const std::vector<Box>& others, int form_width);

// The text box to a label's right on the same rows, if any ("FILE=" has the edit box):
// the label's text is drawn on the line of that box's text, centred on its height,
// whichever face draws the label and at whatever size, rather than at the label's own
// top.
std::optional<Box> TextBoxBeside(const Box& label, const std::vector<Box>& text_boxes);
// The top of a text text_height high centred on a box of that top and height.
constexpr int CentredTop(int top, int height, int text_height) {
  return top + (height - text_height) / 2;
}

// FLTK draws a left-aligned label this many pixels in from each side of its box; a box
// exactly as wide as the text would cut the text's end.
constexpr int kLabelInset = 3;

// A message box: its text's box inside it (which clips), and its own size.
struct MessageBoxLayout {
  int text_x, text_y, text_width, text_height;  // the label's box
  int button_y;                                 // the top of the OK button
  int width, height;
};

// The box for a text of text_width by text_height pixels (already wrapped to
// WrapWidth), with or without the error icon, on a screen screen_h pixels high at
// dpi. The label's box is the text's size and its insets: every pixel of
// the text lies inside. A text taller than the screen allows is cut at its foot.
MessageBoxLayout PlanMessageBox(int text_width, int text_height, bool icon, int dpi,
                                int screen_h);

// How wide a message's lines may be, so that the box stays within three quarters of
// the screen's width.
int WrapWidth(bool icon, int dpi, int screen_w);

// Where a window of size (its frame included) starts along one axis so that it lies
// within the work area from area_start of area_size: where it was placed, when it
// fits there; else moved back inside, and to the area's start when it is larger.
int FitOnScreen(int position, int size, int area_start, int area_size);

// How much of total is done, in whole percent: at most 100, also when the task does
// more than it announced (a file that grew), and 100 for a task of nothing.
int SharePercent(std::uint64_t total, std::uint64_t done);

// The main form's title while a task runs: its own caption, then how far the task is
// as a share of total ("Form1 - 37%", at most 100% when the task does more than it
// announced), or that it is stopping ("Form1 - stopping"); the caption alone before
// the task has said how much it will do (total nullopt).
std::string TaskCaption(const std::string& caption, std::optional<std::uint64_t> total,
                        std::uint64_t done, bool stopping);

// Whether a file name's bytes are to be shown as code page 932 text: they are not
// UTF-8 (what a Linux file system names hold) but are whole CP932 characters beyond
// ASCII, as names made on a Japanese Windows are. The bytes themselves stay as they
// are for every file operation.
bool ShowAsCp932(const std::string& name);

// The name among names (a folder's entries, as the file system holds them) that a
// chooser showed as shown, and the user confirmed so: the name itself, else the one
// whose shown form (shown_as: code page 932 bytes converted) it is. Nothing when no
// entry is shown so.
std::optional<std::string> NameShownAs(const std::string& shown, const std::vector<std::string>& names,
                                       const std::function<std::string(const std::string&)>& shown_as);

}  // namespace vcl
