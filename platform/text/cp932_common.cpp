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

Charset charset_named(std::string_view codeset) {
  // Compared without case, hyphens and underscores: systems spell them every way.
  std::string name;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  if (name == "UTF8") return Charset::kUtf8;
  if (name == "SJIS" || name == "SHIFTJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI" || name == "PCK")
    return Charset::kCp932;
  if (name == "EUCJP" || name == "EUCJPMS" || name == "UJIS") return Charset::kEucJp;
  return Charset::kUnknown;
}

}  // namespace platform
