/*
 * Measures CP932 text in terminal columns and breaks lines that run too wide. Measuring and
 * folding both step through character_at and column_after, so they agree on widths and a break
 * never splits a double-byte character. fold cuts the text at its line feeds and passes each piece
 * to fold_line, which appends to one shared output string.
 */
#include "columns.h"

#include "text/cp932.h"
#include "text/unicode.h"

namespace tally {
namespace {

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kCut = "...";

// The bytes of the character at text[i] (a byte that starts none counts as one).
std::size_t character_at(std::string_view text, std::size_t i) {
  const std::size_t n = platform::cp932_character_at(text, i);
  return n == 0 ? 1 : n;
}

std::size_t column_after(unsigned char c, std::size_t column, std::size_t bytes) {
  // A tab moves at least one column: 7 goes to 8, and 8 goes to 16.
  if (c == '\t') return (column / 8 + 1) * 8;
  if (platform::is_terminal_control(c)) return column + 2;
  return column + bytes;
}

// Appends one line (without its line feed), folded.
void fold_line(std::string_view line, std::size_t width, std::size_t max_lines, std::string& out) {
  std::size_t lines = 0;
  std::size_t start_column = 0;
  for (;;) {
    ++lines;
    if (columns(line, start_column) <= width) {
      out.append(line);
      return;
    }
    const bool last = max_lines != 0 && lines == max_lines;
    // The last line allowed leaves three columns for the dots; the subtraction is unsigned, so
    // width must be at least 3 when max_lines is set.
    const std::size_t room = last ? width - kCut.size() : width;
    // The longest head that fits, and the last blank in it.
    std::size_t fits = 0, blank = std::string_view::npos, column = start_column;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t n = character_at(line, i);
      const std::size_t next = column_after(static_cast<unsigned char>(line[i]), column, n);
      if (next > room) break;
      // Only a blank in the second half counts: at width 80 after the indent, from column 41 on.
      if (line[i] == ' ' && column >= start_column + (width - start_column) / 2) blank = i;
      column = next;
      i += n;
      fits = i;
    }
    if (last) {
      out.append(line.substr(0, fits));
      out.append(kCut);
      return;
    }
    std::size_t head = blank != std::string_view::npos ? blank : fits;
    // Taking at least one character shortens line on each pass, so the loop ends.
    if (head == 0) head = character_at(line, 0);  // a character wider than the room
    out.append(line.substr(0, head));
    out.push_back('\n');
    line.remove_prefix(head);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty()) return;
    out.append(kIndent);
    // The indent is already in out, so later widths and tab stops count from column 2.
    start_column = kIndent.size();
  }
}

}  // namespace

std::size_t columns(std::string_view cp932, std::size_t from) {
  std::size_t column = from;
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = character_at(cp932, i);
    column = column_after(static_cast<unsigned char>(cp932[i]), column, n);
    i += n;
  }
  return column;
}

std::string fold(std::string_view text, std::size_t width, std::size_t max_lines) {
  std::string out;
  out.reserve(text.size() + 8);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    fold_line(text.substr(0, end), width, max_lines, out);
    // A last line without a line feed gets none.
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace tally
