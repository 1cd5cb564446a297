#include "text/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

iconv_t converter() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

bool all_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool is_control(unsigned char c) { return is_terminal_control(c); }

// Appends all of in converted by cd; where cd stops at what it cannot convert,
// skip_invalid(out, in, in_left) appends what stands for it and moves past it.
template <typename SkipInvalid>
void run_iconv(iconv_t cd, char* in, size_t in_left, std::string& out, SkipInvalid skip_invalid) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char chunk[1024];
  while (in_left > 0) {
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      skip_invalid(out, in, in_left);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// Appends text converted, each byte that starts no CP932 character handed to invalid().
template <typename Invalid>
void convert(std::string& out, std::string_view text, Invalid invalid) {
  iconv_t cd = converter();
  if (all_ascii(text) || cd == reinterpret_cast<iconv_t>(-1)) {
    out.append(text);
    return;
  }
  run_iconv(cd, const_cast<char*>(text.data()), text.size(), out,
            [&](std::string& o, char*& in, size_t& in_left) {
              invalid(o, static_cast<unsigned char>(*in++));
              --in_left;
            });
}

}  // namespace

std::string cp932_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  // Not CP932: show the byte as it is rather than lose it.
  convert(out, text, [](std::string& o, unsigned char c) { o.push_back(static_cast<char>(c)); });
  return out;
}

std::string cp932_for_terminal(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  // Control bytes never belong to a CP932 character (no second byte is below 0x40, nor
  // 0x7F), so the text is converted in the runs between them.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_control(static_cast<unsigned char>(text[i]))) continue;
    convert(out, text.substr(start, i - start), [](std::string& o, unsigned char c) {
      o += "M-";
      const auto low = static_cast<unsigned char>(c & 0x7F);
      if (is_control(low)) {
        append_visible_control(o, low);
      } else {
        o.push_back(static_cast<char>(low));
      }
    });
    if (i < text.size()) append_visible_control(out, static_cast<unsigned char>(text[i]));
    start = i + 1;
  }
  return out;
}

std::string cp932_of(char32_t point) {
  static iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {static_cast<char>(point & 0xFF), static_cast<char>(point >> 8 & 0xFF),
                static_cast<char>(point >> 16 & 0xFF), static_cast<char>(point >> 24)};
  char bytes[8];
  char* src = in;
  char* dst = bytes;
  size_t in_left = sizeof in, out_left = sizeof bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &in_left, &dst, &out_left) == static_cast<size_t>(-1)) return {};
  return std::string(bytes, static_cast<std::size_t>(dst - bytes));
}

}  // namespace platform
