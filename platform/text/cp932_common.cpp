// What code page 932 text needs alike on every system.
#include "text/cp932.h"

namespace platform {

void append_visible_control(std::string& out, unsigned char c) {
  out.push_back('^');
  out.push_back(static_cast<char>(c == 0x7F ? '?' : c + 0x40));
}

std::string cp932_visible_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (is_terminal_control(static_cast<unsigned char>(c))) {
      append_visible_control(out, static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace platform
