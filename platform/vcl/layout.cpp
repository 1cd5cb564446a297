/*
 * Works out text and geometry from the values passed in and draws nothing: text widths and display
 * names come through callbacks, and dialogs, message boxes and captions are planned as plain
 * results. WrapWidth and PlanMessageBox take their margins and icon space from the same constants,
 * so they need the same icon and dpi to agree. The pixel constants are at the designer's density
 * and go through ScaleToDpi before use.
 */
#include "vcl/layout.h"

#include <algorithm>

#include "text/unicode.h"

namespace vcl {

// Rounds to nearest, halves away from zero: the product is doubled so that half a unit stays
// whole, and half takes value's sign because division truncates towards zero. At one and a half
// times kDesignDpi, 3 gives 5 and -3 gives -5.
int ScaleToDpi(int value, int dpi) {
  if (dpi <= 0) return value;
  const long long scaled = 2LL * value * dpi;
  const long long half = value < 0 ? -kDesignDpi : kDesignDpi;
  return static_cast<int>((scaled + half) / (2LL * kDesignDpi));
}

namespace {

// The length in bytes of the character that starts at text[at]; a byte that starts
// none stands alone.
std::size_t character_at(const std::string& text, std::size_t at, bool cp932) {
  // At least 1, since wrap_line steps by this length and would loop for ever on 0.
  if (cp932) return std::max<std::size_t>(1, platform::cp932_character_at(text, at));
  return platform::decode_utf8(std::string_view(text).substr(at)).length;
}

// Greedy: characters join the line while it fits, and on overflow it breaks after its last blank,
// else before the character that overflowed. With one unit a character and max_width 4, "ab cd"
// overflows at "d": "ab" is pushed, "c" is carried over, and "cd" ends the text.
void wrap_line(const std::string& text, int max_width,
               const std::function<int(const std::string&)>& width_of, bool cp932,
               std::vector<std::string>& lines) {
  std::string line;
  std::size_t after_blank = std::string::npos;  // in line, just past its last blank
  std::size_t at = 0;
  bool broken = false;  // a line was just broken off: the next one starts at no blank
  while (at < text.size()) {
    if (broken && line.empty() && text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t n = character_at(text, at, cp932);
    std::string longer = line + text.substr(at, n);
    // An empty line takes its character even when that alone is too wide; otherwise nothing would
    // ever be consumed.
    if (line.empty() || width_of(longer) <= max_width) {
      line = std::move(longer);
      if (text[at] == ' ') after_blank = line.size();
      at += n;
      continue;
    }
    // at stays put here, so the character that did not fit is tried again after the carried-over
    // rest.
    std::string head = line, rest;
    if (after_blank != std::string::npos) {
      head = line.substr(0, after_blank);
      rest = line.substr(after_blank);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      if (head.empty()) head = line, rest.clear();  // only blanks before: break here
    }
    lines.push_back(head);
    line = rest;
    // rest began after the last blank, so the new line holds none yet.
    after_blank = std::string::npos;
    broken = true;
  }
  // Pushed even when empty, so an empty line of the text keeps its row.
  lines.push_back(line);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A % without two hex digits after it is kept as it stands; "%41" becomes 4 * 16 + 1 = 65,
    // "A".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int max_width,
                                  const std::function<int(const std::string&)>& width_of,
                                  bool cp932) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // On the last line end is npos, and substr cuts the huge count down to what is left.
    wrap_line(text.substr(start, end - start), max_width, width_of, cp932, lines);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

DialogStart PlanOpenDialog(const std::string& last_confirmed, const std::string& working_folder,
                           std::size_t limit) {
  DialogStart start{working_folder, ""};
  const std::size_t slash = last_confirmed.rfind('/');
  if (slash != std::string::npos) {
    start.folder = last_confirmed.substr(0, slash == 0 ? 1 : slash);
    start.file = last_confirmed.substr(slash + 1);
  } else if (!last_confirmed.empty()) {
    start.file = last_confirmed;  // a name in the working folder
  }
  // The 1 is for the slash between them: "/a" and "b.c" make 6, which a limit of 7 admits and 6
  // does not.
  if (start.folder.size() + 1 + start.file.size() >= limit) start.file.clear();
  if (start.folder.size() >= limit) {
    start.folder = working_folder.size() < limit ? working_folder : "";
    start.file.clear();  // it lies in the other folder
  }
  return start;
}

// The first line that is neither empty nor a comment decides alone; later ones are not looked at.
// A bare path is returned undecoded, so a % in it stays.
std::optional<std::string> FileFromDrop(const std::string& dropped) {
  std::size_t start = 0;
  while (start < dropped.size()) {
    std::size_t end = dropped.find('\n', start);
    if (end == std::string::npos) end = dropped.size();
    std::string line = dropped.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;  // comments are allowed in a uri-list
    if (line[0] == '/') return line;
    static const std::string kScheme = "file://";
    if (line.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    std::string rest = line.substr(kScheme.size());
    // Erases 9 of the 10 characters matched, leaving the slash that starts the path.
    if (rest.compare(0, 10, "localhost/") == 0) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // another machine's file
    return percent_decoded(rest);
  }
  return std::nullopt;
}

// Tries each size downwards, so width_at need not shrink evenly. 1 is returned even if that is
// still too wide.
int FitFontSize(int size, int width, const std::function<int(int)>& width_at) {
  for (int s = size; s > 1; --s)
    if (width_at(s) <= width) return s;
  return 1;
}

// The room runs to the nearest box on the same rows, or the form's edge, less the gap, and is
// never below the label's own width. A label at 10, 50 wide, with a box at 100 gets 100 - 4 - 10 =
// 86.
int LabelRoom(const Box& label, const std::vector<Box>& others, int form_width) {
  constexpr int kGap = 4;
  int right = form_width;
  for (const Box& o : others) {
    const bool same_rows = o.top < label.top + label.height && label.top < o.top + o.height;
    if (same_rows && o.left >= label.left + label.width - 1 && o.left < right) right = o.left;
  }
  return std::max(right - kGap - label.left, label.width);
}

namespace {

// A message box's parts, at the designer's density.
constexpr int kBoxMargin = 20, kBoxTop = 16, kIconSpace = 50, kButtonHeight = 28;
constexpr int kLeastWidth = 200, kLeastTextWidth = 100, kIconHeight = 36;

}  // namespace

int WrapWidth(bool icon, int dpi, int screen_w) {
  const int widest = screen_w * 3 / 4 - (icon ? ScaleToDpi(kIconSpace, dpi) : 0) -
                     2 * ScaleToDpi(kBoxMargin, dpi) - 2 * kLabelInset;
  return std::max(widest, ScaleToDpi(kLeastTextWidth, dpi));
}

MessageBoxLayout PlanMessageBox(int text_width, int text_height, bool icon, int dpi,
                                int screen_h) {
  const int margin = ScaleToDpi(kBoxMargin, dpi);
  const int icon_space = icon ? ScaleToDpi(kIconSpace, dpi) : 0;
  const int button = ScaleToDpi(kButtonHeight, dpi);
  MessageBoxLayout l{};
  // The label insets its text, so it starts that much further left and is wider by two insets; the
  // text itself then begins at margin plus icon space.
  l.text_x = margin + icon_space - kLabelInset;
  l.text_y = ScaleToDpi(kBoxTop, dpi);
  l.text_width = text_width + 2 * kLabelInset;
  l.width = std::max(l.text_x + l.text_width + margin - kLabelInset, ScaleToDpi(kLeastWidth, dpi));
  const int body = std::max(text_height, icon ? ScaleToDpi(kIconHeight, dpi) : 0);
  // On a low screen the height is capped, and the text area below gives way, not the button.
  l.height = std::min(body + 3 * margin + button,
                      std::max(screen_h - ScaleToDpi(40, dpi), ScaleToDpi(120, dpi)));
  l.button_y = l.height - margin - button;
  l.text_height = std::max(0, std::min(text_height, l.button_y - margin - l.text_y));
  return l;
}

// The far edge is corrected first and the start last, so something larger than the area keeps its
// start visible: size 900 in 0 to 800 goes to -100, then 0.
int FitOnScreen(int position, int size, int area_start, int area_size) {
  if (position + size > area_start + area_size) position = area_start + area_size - size;
  return std::max(position, area_start);
}

// Takes the first match in the order given, not the nearest; a box may start as early as the
// label's middle.
std::optional<Box> TextBoxBeside(const Box& label, const std::vector<Box>& text_boxes) {
  for (const Box& box : text_boxes) {
    const bool right = box.left >= label.left + label.width / 2;
    const bool same_rows = box.top < label.top + label.height && label.top < box.top + box.height;
    if (right && same_rows) return box;
  }
  return std::nullopt;
}

bool ShowAsCp932(const std::string& name) {
  return platform::beyond_ascii(name) && !platform::is_utf8(name) &&
         platform::cp932_unreadable_bytes(name) == 0;
}

// An empty total counts as finished, which also avoids dividing by zero. In the second form total
// exceeds UINT64_MAX / 100, so total / 100 cannot be zero.
int SharePercent(std::uint64_t total, std::uint64_t done) {
  if (total == 0 || done >= total) return 100;
  // done * 100 fits up to 184 PB; beyond, the share of whole hundredths is as good.
  return static_cast<int>(done <= UINT64_MAX / 100 ? done * 100 / total : done / (total / 100));
}

std::string TaskCaption(const std::string& caption, std::optional<std::uint64_t> total,
                        std::uint64_t done, bool stopping) {
  if (stopping) return caption + " - stopping";
  if (!total) return caption;
  return caption + " - " + std::to_string(SharePercent(*total, done)) + "%";
}

// Exact names are tried in a pass of their own, so a file really called shown wins over an earlier
// one merely displayed that way.
std::optional<std::string> NameShownAs(const std::string& shown, const std::vector<std::string>& names,
                                       const std::function<std::string(const std::string&)>& shown_as) {
  for (const std::string& name : names)
    if (name == shown) return name;
  for (const std::string& name : names)
    if (shown_as(name) == shown) return name;
  return std::nullopt;
}

}  // namespace vcl
